/*
 * Edits the membership of channel groups by moving channels from a device tree into a group tree.
 * The edits go straight to g_MgrChannelGroup, and the group tree and the polling cells are updated
 * alongside, so the three must be changed together. OnAdd and OnRemove work on the current
 * selection of the trees; the right-click menu selects the item under the cursor first and then
 * runs the same methods through OnCommand. The device tree is registered with g_DevCtrlMgr in
 * OnInitDialog and has to be unregistered before it is destroyed. There is no undo: closing the
 * dialog keeps what was done.
 */
#include "video/group/DlgPaneChannelGroupAdd.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>

#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ImageList.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeImageList.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "services/MenuManager.h"
#include "video/group/ChannelGroup.h"
#include "video/group/DlgPaneChannelAdd.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/GroupPaneServices.h"
#include "video/group/MgrChannelGroup.h"

CDlgPaneChannelGroupAdd::CDlgPaneChannelGroupAdd(QWidget* parent) : CDlgPopupBase(kDialogId, parent) {
    setObjectName(QStringLiteral("IDD_DLG_PANE_CHANNEL_GROUP_ADD"));
    resize(560, 460);
    m_pDevLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pDevLabel, 1225);
    m_pGroupLabel = new QLabel(this);
    platform::ui::SetDlgCtrlID(m_pGroupLabel, 1267);
    m_pHint = new QLabel(this);
    m_pHint->setWordWrap(true);
    platform::ui::SetDlgCtrlID(m_pHint, 1278);
    m_pDevTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pDevTree, kIdDevTree);
    m_pGroupTree = new CTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pGroupTree, kIdGroupTree);
    const auto button = [this](int id, const QString& text) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->SetImages();  // the skin's default button; sized by OnSizePopup
        b->SetButtonText(text);
        return b;
    };
    m_pAdd = button(kIdAdd, QStringLiteral(">>"));
    m_pRemove = button(kIdRemove, QStringLiteral("<<"));
    m_pAddGroup = button(kIdAddGroup, QString());
    connect(m_pAdd, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(m_pRemove, &QAbstractButton::clicked, this, [this] { OnRemove(); });
    connect(m_pAddGroup, &QAbstractButton::clicked, this, [this] { OnAddGroup(); });

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr == nullptr || wParam != static_cast<WPARAM>(kIdGroupTree) || hdr->code != NM_RCLICK) return 0;
        const QPoint at = m_pGroupTree->viewport()->mapFromGlobal(QCursor::pos());
        // The item under the cursor is selected before the menu is built, because both the menu
        // and the command it starts look at the selection. A click on empty space leaves the
        // selection as it was.
        if (const HTREEITEM item = m_pGroupTree->HitTest(at, nullptr)) m_pGroupTree->SelectItem(item);
        QMenu menu(this);
        BuildGroupMenu(&menu);
        if (const int command = CMenuManager::CommandOf(menu.exec(QCursor::pos())); command != 0) OnCommand(command);
        return 0;
    });
}

// Covers a dialog destroyed without done() having run. The tree is a child widget, deleted later
// by the base class, so the pointer is still valid here.
CDlgPaneChannelGroupAdd::~CDlgPaneChannelGroupAdd() {
    if (m_bRegistered) g_DevCtrlMgr.UnregisterCtrl(m_pDevTree);
}

bool CDlgPaneChannelGroupAdd::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(66005));
    m_pAddGroup->SetButtonText(CLanguage::Text(66002));
    m_pDevLabel->setText(CLanguage::Text(66006));
    m_pGroupLabel->setText(CLanguage::Text(66007));
    m_pHint->setText(CLanguage::Text(66017));
    m_pDevImages = devtree::CreateTreeImages();
    m_pDevTree->SetImageList(m_pDevImages.get(), TVSIL_NORMAL);
    // Registration comes before RebuildAll so that the registry already knows this tree when it
    // rebuilds. The flag set in between makes done() or the destructor take it out again.
    g_DevCtrlMgr.RegisterTreeCtrl(m_pDevTree, CLanguage::Text(11003), 1, 1, this, 0);
    m_bRegistered = true;
    g_DevCtrlMgr.RebuildAll();
    m_pGroupImages = devtree::CreateTreeImages();
    m_pGroupTree->SetImageList(m_pGroupImages.get(), TVSIL_NORMAL);
    g_MgrChannelGroup.FillTree(m_pGroupTree);
    return true;
}

void CDlgPaneChannelGroupAdd::done(int result) {
    if (m_bRegistered) {
        g_DevCtrlMgr.UnregisterCtrl(m_pDevTree);
        // Clearing the flag keeps the destructor from unregistering the tree a second time.
        m_bRegistered = false;
    }
    CDlgPopupBase::done(result);
}

// Adds one channel in three places, the manager first. When the manager refuses with 0, the method
// returns null before touching the tree or the polling cells, so neither shows a member the group
// does not have.
HTREEITEM CDlgPaneChannelGroupAdd::InsertChannel(HTREEITEM groupItem, const QString& groupName, int nVehicleId,
                                                 int nChannel) {
    if (g_MgrChannelGroup.AddChannel(groupName, nVehicleId, nChannel) == 0) return nullptr;
    const HTREEITEM item = ChannelGroup::InsertMemberItem(m_pGroupTree, groupItem, {nVehicleId, nChannel});
    if (const auto& add = GetGroupPaneServices().addPollingEntry) add(nVehicleId, nChannel, groupName);
    return item;
}

void CDlgPaneChannelGroupAdd::OnAdd() {
    if (m_pGroupTree->GetCount() == 0) return GroupPaneTip(66008);
    const HTREEITEM selected = m_pGroupTree->GetSelectedItem();
    if (selected == nullptr) return GroupPaneTip(66011);
    const HTREEITEM parent = m_pGroupTree->GetParentItem(selected);
    // With a channel selected on the right, its group is the target, so the user need not select
    // the group itself.
    const HTREEITEM groupItem = parent != nullptr ? parent : selected;
    const QString groupName = m_pGroupTree->GetItemText(groupItem);

    const HTREEITEM source = m_pDevTree->GetSelectedItem();
    const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pDevTree, source);
    if (CDevCtrlMgr::IsVehicleItem(m_pDevTree, source) && vehicle) {
        bool added = false;
        // InsertChannel stands before "|| added" on purpose: the other way round, the first
        // success would short-circuit the rest and just one channel would go in. If channel 1 of 4
        // is refused, 0, 2 and 3 are still added and the group is expanded.
        for (int channel = 0; channel < vehicle->GetChannelCount(); ++channel)
            added = InsertChannel(groupItem, groupName, vehicle->GetId(), channel) != nullptr || added;
        if (added) m_pGroupTree->Expand(groupItem, TVE_EXPAND);
    } else if (CDevCtrlMgr::IsChannelItem(m_pDevTree, source) && vehicle) {
        if (InsertChannel(groupItem, groupName, vehicle->GetId(), CDevCtrlMgr::ItemId(m_pDevTree, source)) != nullptr)
            m_pGroupTree->Expand(groupItem, TVE_EXPAND);
        // Repeated clicks walk down the channel list.
        if (const HTREEITEM next = m_pDevTree->GetNextSiblingItem(source)) m_pDevTree->SelectItem(next);
    } else {
        return GroupPaneTip(66009);
    }
    m_bChanged = true;
}

void CDlgPaneChannelGroupAdd::OnRemove() {
    if (m_pGroupTree->GetCount() == 0) return GroupPaneTip(66010);
    const HTREEITEM item = m_pGroupTree->GetSelectedItem();
    if (item == nullptr) return GroupPaneTip(66011);
    const HTREEITEM groupItem = m_pGroupTree->GetParentItem(item);
    if (groupItem != nullptr) {
        // The member the item carries names the position, not the item's place among the shown items; polling
        // cells hold only the online members, so they are told the member itself.
        const QString groupName = m_pGroupTree->GetItemText(groupItem);
        const GroupChannel member = ChannelGroup::MemberOf(m_pGroupTree, item);
        const int index = g_MgrChannelGroup.IndexOfChannel(groupName, member.nVehicleId, member.nChannel);
        // The polling cells and the manager are touched only while the manager still has the
        // member. The tree item is deleted in either case, so a row that no longer matches a
        // member goes away too.
        if (g_MgrChannelGroup.IsChannelInGroup(groupName, member.nVehicleId, member.nChannel)) {
            if (const auto& remove = GetGroupPaneServices().removePollingEntry)
                remove(member.nVehicleId, member.nChannel, groupName);
            g_MgrChannelGroup.RemoveChannelAt(groupName, index);
        }
        m_pGroupTree->DeleteItem(item);
    } else {
        // The shared method asks first, and it removes the group and its tree item itself, so
        // nothing is left to do here.
        CDlgPaneChannelGroup::DeleteGroupItem(m_pGroupTree, item);
    }
    m_bChanged = true;
}

void CDlgPaneChannelGroupAdd::OnAddGroup() {
    CDlgPaneChannelAdd entry(this);
    if (entry.DoModal() != IDOK) return;
    // The name dialog has already added the group to the manager; just the tree item is missing.
    // Selecting it makes the new group the target of the next ">>".
    const HTREEITEM item = m_pGroupTree->InsertItem(entry.GetName());
    m_pGroupTree->SelectItem(item);
    m_bChanged = true;
}

void CDlgPaneChannelGroupAdd::BuildGroupMenu(QMenu* menu) {
    menu->clear();
    int pos = 0;
    const HTREEITEM item = m_pGroupTree->GetCount() > 0 ? m_pGroupTree->GetSelectedItem() : nullptr;
    if (item != nullptr && m_pGroupTree->GetParentItem(item) != nullptr) {
        CMenuManager::InsertItem(menu, pos, kCmdRemoveChannel, CLanguage::Text(66013));
        CMenuManager::InsertItem(menu, pos, kCmdAddGroup, CLanguage::Text(66002));
    } else {
        CMenuManager::InsertItem(menu, pos, kCmdAddGroup, CLanguage::Text(66002));
        // Deletion is offered whenever a group exists, even with nothing selected; OnRemove then
        // answers with tip 66011.
        if (m_pGroupTree->GetCount() > 0) CMenuManager::InsertItem(menu, pos, kCmdDeleteGroup, CLanguage::Text(66012));
    }
}

void CDlgPaneChannelGroupAdd::OnCommand(int nCommand) {
    if (nCommand == kCmdAddGroup) OnAddGroup();
    // Both commands share OnRemove, which tells a channel from a group by whether the selected
    // item has a parent.
    if (nCommand == kCmdDeleteGroup || nCommand == kCmdRemoveChannel) OnRemove();
}

void CDlgPaneChannelGroupAdd::OnSizePopup(int width, int height) {
    // The 110 taken off are two margins of 20 and a middle strip of 70 for the 50 wide buttons. At
    // width 560 each tree is 225 wide, the buttons span 255 to 305 and the right tree starts at
    // 315.
    const int treeWidth = (width - 110) / 2;
    const int top = 60;
    const int treeHeight = height - top - 80;
    m_pDevLabel->setGeometry(20, 38, treeWidth, 20);
    m_pDevTree->setGeometry(20, top, treeWidth, treeHeight);
    m_pGroupLabel->setGeometry(width - 20 - treeWidth, 38, treeWidth, 20);
    m_pGroupTree->setGeometry(width - 20 - treeWidth, top, treeWidth, treeHeight);
    const int middle = 20 + treeWidth + 10;
    m_pAdd->setGeometry(middle, top + treeHeight / 2 - 40, 50, 26);
    m_pRemove->setGeometry(middle, top + treeHeight / 2 + 10, 50, 26);
    m_pAddGroup->setGeometry(width - 20 - 90, top + treeHeight + 8, 90, 26);
    m_pHint->setGeometry(20, top + treeHeight + 8, width - 140, 40);
}
