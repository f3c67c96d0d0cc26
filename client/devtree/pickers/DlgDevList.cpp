/*
 * Runs a modal tree picker. The constructor builds and wires the controls, OnInitDialog dresses
 * and fills the tree, and OnOK turns the state of the tree into the result fields before handing
 * on to the base class. The fill has two forms: groups alone, done in one go, or the fleet through
 * m_fill, during which OnOK does nothing. A vehicle typed in the combo is first turned into a tree
 * selection, so that in single choice it is the caret that gets read. Without check boxes, a
 * double click on a vehicle or channel goes the same way as OK.
 */
#include "devtree/pickers/DlgDevList.h"

#include <QGroupBox>

#include "controls/CxButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/Drawing.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeItems.h"
#include "devtree/pickers/DlgDevCombobox.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "model/DevGroup.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kDevListWidth = 300;
constexpr int kDevListHeight = 460;
constexpr int kMargin = 12;
constexpr int kComboTop = 40;
constexpr int kComboHeight = 24;
constexpr int kComboNarrower = 14;
constexpr int kButtonsHeight = 44;  // the button row and its margin below the frame

constexpr int kTextDevListTitle = LangId(11001);  // "Select vehicles"
constexpr int kTextOk = LangId(10001);
constexpr int kTextCancel = LangId(10003);
constexpr int kTextListRoot = LangId(11003);

}  // namespace

// The widgets made here are children of the dialog, so Qt deletes them only after the destructor
// body has run, which is why the destructor can still use m_pTree. The combo is not made until
// OnInitDialog.
CDlgDevList::CDlgDevList(QWidget* parent) : CDlgPopupBase(kTemplateId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_DEVLIST"));
    resize(kDevListWidth, kDevListHeight);
    m_pFrame = new QGroupBox(this);
    m_pTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTree, kIdTree);
    m_pComboPlace = new QWidget(this);
    platform::ui::SetDlgCtrlID(m_pComboPlace, kIdComboPlace);
    // Never shown: it only holds the rectangle from which OnSizePopup places the combo.
    m_pComboPlace->hide();
    m_pOk = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_pOk, IDOK);
    m_pCancel = new CCxButton(this);
    platform::ui::SetDlgCtrlID(m_pCancel, IDCANCEL);
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    SetEnterButton(m_pOk);
    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr != nullptr && wParam == static_cast<WPARAM>(kIdTree) && hdr->code == NM_DBLCLK) OnDoubleClick();
        return 0;
    });
}

CDlgDevList::~CDlgDevList() {
    // The combo goes with the dialog.
    g_DevCtrlMgr.UnregisterCtrl(m_pTree);
    // m_look is destroyed before Qt deletes the tree, so the tree must let go of the image lists
    // here or it would keep pointers to deleted ones.
    m_look.Release(m_pTree);
}

bool CDlgDevList::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(kTextDevListTitle));
    for (CCxButton* button : {m_pOk, m_pCancel}) {
        button->SetImages();
        // White text needs both bits; with either one missing the button keeps its own colour.
        if (g_VersionsMgr.IsClientBit18() && g_VersionsMgr.IsSubClientBit0()) button->SetTextColor(RGB(255, 255, 255));
    }
    m_pOk->SetButtonText(CLanguage::Text(kTextOk));
    m_pCancel->SetButtonText(CLanguage::Text(kTextCancel));

    m_look.Apply(m_pTree, m_nCheckMode != 0);

    if (g_VersionsMgr.IsClientBit15()) {
        FillGroupsOnly();
    } else {
        // Named before Start, so that OK is already held when the vehicles begin to come in.
        m_fill.HoldWhileFilling({m_pOk});
        m_fill.Start(m_pTree, CLanguage::Text(kTextListRoot), m_nShowChannels, m_nInsertVehicles);
        // A reload of the fleet while it is open refills it as every tree of the fleet, its ticks kept by vehicle.
        g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, CLanguage::Text(kTextListRoot), m_nShowChannels, 0, this, 0);
    }

    // m_pCombo is null until here and any earlier layout passed it over, hence the explicit
    // OnSizePopup below.
    m_pCombo = std::make_unique<CDlgDevCombobox>(this);
    platform::ui::SetDlgCtrlID(m_pCombo.get(), CDlgDevCombobox::kDialogId);
    m_pCombo->show();
    OnSizePopup(width(), height());
    return true;
}

// Works from the top down. At 300 by 460, inner is 276, the place is 264 wide and the combo 250.
// The frame runs from 70 to 416, and the tree inside it starts at 78 and is 332 high.
void CDlgDevList::OnSizePopup(int width, int height) {
    const int inner = std::max(0, width - 2 * kMargin);
    m_pComboPlace->setGeometry(kMargin + 6, kComboTop, std::max(0, inner - 12), kComboHeight);
    if (m_pCombo) {
        const QRect place = m_pComboPlace->geometry();
        m_pCombo->setGeometry(place.x(), place.y(), std::max(0, place.width() - kComboNarrower), place.height());
    }
    const int frameTop = kComboTop + kComboHeight + 6;
    // Keeps the frame from getting a negative height: a window 100 high would give 56, which is
    // raised to frameTop, 70, so the frame and the tree shrink to nothing.
    const int frameBottom = std::max(frameTop, height - kButtonsHeight);
    m_pFrame->setGeometry(kMargin, frameTop, inner, frameBottom - frameTop);
    m_pTree->setGeometry(kMargin + 6, frameTop + 8, std::max(0, inner - 12), std::max(0, frameBottom - frameTop - 14));
    CenterButtonRow(this, {m_pOk, m_pCancel});
}

void CDlgDevList::FillGroupsOnly() {
    m_pTree->DeleteAllItems();
    // Check boxes are state images, so outside check mode the state bits stay 0 and no box is
    // asked for.
    const UINT checkState = m_nCheckMode != 0 ? devtree::kUncheckedState : 0;
    HTREEITEM root = m_pTree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE,
                                         CLanguage::Text(kTextListRoot), devtree::kRootImage, devtree::kRootImage,
                                         checkState, TVIS_STATEIMAGEMASK, 0, TVI_ROOT, TVI_LAST);
    GroupMap groups;  // ascending group id
    g_VehicleBaseMgr.GetGroups(groups);
    // The groups are gathered first and go under the root in a single InsertItems call, in the
    // order of the map.
    std::vector<TVITEM> items;
    for (const auto& [id, group] : groups) {
        TVITEM item;
        item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
        item.text = group->GetDisplayName();
        item.iImage = item.iSelectedImage = devtree::kGroupImage;
        item.state = checkState;
        item.stateMask = TVIS_STATEIMAGEMASK;
        item.lParam = static_cast<LPARAM>(id);
        items.push_back(item);
    }
    m_pTree->InsertItems(items, root);
    // Comes after the insertion, since a root without children has nothing to expand.
    m_pTree->Expand(root, TVE_EXPAND);
}

// Ids are appended: the list is not cleared and repeats are not removed. Take a group with
// vehicles 5 (checked) and 6 (unchecked), followed by vehicle 9 (checked). The group is popped, 9
// and then 5 are pushed, 5 is taken, 6 is passed over, then 9 is taken, which gives 5, 9.
void CDlgDevList::CollectCheckedVehicles(const CDGTreeCtrl& tree, std::vector<int>& ids) {
    const HTREEITEM root = tree.GetRootItem();
    if (root == nullptr) return;
    // Depth first without recursion: a stack of the next sibling to visit at each level.
    std::vector<HTREEITEM> pending{tree.GetChildItem(root)};
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        // A null marks the end of a row of siblings or an item without children.
        if (item == nullptr) continue;
        // Pushed before the child, so the child is popped first and the whole branch is done
        // before the next sibling; the other way round would break tree order.
        pending.push_back(tree.GetNextSiblingItem(item));
        if (CDevCtrlMgr::IsVehicleItem(&tree, item)) {
            if (tree.IsItemChecked(item)) ids.push_back(CDevCtrlMgr::ItemId(&tree, item));
        } else {
            pending.push_back(tree.GetChildItem(item));
        }
    }
}

// Moves the selection only and sets no tick, so in check mode the typed vehicle is shown but not
// added to the result by this step. With -1, or an id that has no item in the tree, the caret
// stays where it was.
void CDlgDevList::SelectComboVehicle() {
    const int id = m_pCombo ? m_pCombo->ResolveVehicle() : -1;
    if (id == -1) return;
    if (HTREEITEM item = g_DevCtrlMgr.FindVehicleItem(m_pTree, id)) {
        m_pTree->SelectItem(item);
        m_pTree->SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
        m_pTree->EnsureVisible(item);
    }
}

// With no caret, or with one on an item that fits no case, such as the root, the results keep
// their former values, 0 and -1 at first, and OnOK still goes on.
void CDlgDevList::TakeCaretChoice() {
    const HTREEITEM caret = m_pTree->GetSelectedItem();
    if (caret == nullptr) return;
    if (CDevCtrlMgr::IsChannelItem(m_pTree, caret)) {
        // A channel item hangs under its vehicle, so the parent gives the vehicle id.
        m_nSelectedVehicle = CDevCtrlMgr::ItemId(m_pTree, m_pTree->GetParentItem(caret));
        m_nSelectedChannel = CDevCtrlMgr::ItemId(m_pTree, caret);
    } else if (CDevCtrlMgr::IsVehicleItem(m_pTree, caret)) {
        m_nSelectedVehicle = CDevCtrlMgr::ItemId(m_pTree, caret);
        m_nSelectedChannel = -1;
    } else if (g_VersionsMgr.IsClientBit15() && CDevCtrlMgr::IsGroupItem(m_pTree, caret)) {
        // The group id shares the field of the vehicle id; the caller has to know which build it
        // runs in to read it.
        m_nSelectedVehicle = CDevCtrlMgr::ItemId(m_pTree, caret);
    }
}

void CDlgDevList::OnOK() {
    // What is ticked or typed is read from the tree: only a whole one gives what the operator chose.
    if (m_fill.IsRunning()) return;
    // Must come before the caret is read, or the typed vehicle would be lost to the one selected
    // earlier.
    SelectComboVehicle();
    if (m_nCheckMode != 0) {
        CollectCheckedVehicles(*m_pTree, m_checkedVehicles);
    } else {
        TakeCaretChoice();
    }
    CDlgPopupBase::OnOK();
}

void CDlgDevList::OnDoubleClick() {
    // With check boxes the result is the set of ticks, so a double click must not end the dialog.
    if (m_nCheckMode != 0) return;
    const HTREEITEM caret = m_pTree->GetSelectedItem();
    if (caret != nullptr && (CDevCtrlMgr::IsVehicleItem(m_pTree, caret) || CDevCtrlMgr::IsChannelItem(m_pTree, caret)))
        OnOK();
}
