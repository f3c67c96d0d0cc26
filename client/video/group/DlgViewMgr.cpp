/*
 * Edits the channel group polled in a chosen window of a preview grid, and sets the polling
 * period. Picking a window binds the dialog to that cell's group, and FillList shows its members
 * in order, so a row number doubles as the member index. Add, remove and move go through
 * ConfirmChange, which stops the cell if it is polling the group; then they change
 * g_MgrChannelGroup, inform the polling services and refill the list. The stopped cell is started
 * again when the user picks another window or the dialog ends. Member edits take effect at once,
 * while the period is stored by OnOK.
 */
#include "video/group/DlgViewMgr.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/ImageList.h"
#include "controls/ListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/DevTreeImageList.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/group/GroupPaneServices.h"
#include "video/group/MgrChannelGroup.h"
#include "video/player/PVPolling.h"

namespace {

QLabel* Label(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    platform::ui::SetDlgCtrlID(label, id);
    return label;
}

}  // namespace

// The grid is not owned and may be null, in which case no cell is bound and the editing buttons
// stay disabled. The window index is zero-based.
CDlgViewMgr::CDlgViewMgr(CDlgPaneView* grid, int nWindow, QWidget* parent)
    : CDlgPopupBase(kDialogId, parent), m_pGrid(grid), m_nWindow(nWindow) {
    setObjectName(QStringLiteral("IDD_DLG_VIEW_MGR"));
    resize(700, 470);
    m_pWindowLabel = Label(this, 1028);
    m_pWindow = new QComboBox(this);
    platform::ui::SetDlgCtrlID(m_pWindow, kIdWindow);
    m_pListLabel = Label(this, 1031);
    m_pList = new CListCtrl(this);
    platform::ui::SetDlgCtrlID(m_pList, kIdList);
    m_pHint = Label(this, 1034);
    m_pHint->setWordWrap(true);
    m_pTypeLabel = Label(this, 1033);
    m_pType = new QComboBox(this);
    platform::ui::SetDlgCtrlID(m_pType, kIdType);
    m_pTimeLabel = Label(this, 1030);
    m_pTime = new QLineEdit(this);
    m_pTime->setValidator(new QIntValidator(0, 9999, m_pTime));
    platform::ui::SetDlgCtrlID(m_pTime, kIdTime);
    m_pRange = Label(this, 1032);
    m_pTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTree, kIdTree);
    const auto button = [this](int id, const QString& text) {
        auto* b = new CCxTextButton(this);
        platform::ui::SetDlgCtrlID(b, id);
        b->SetImages();  // the skin's default button; sized by OnSizePopup
        b->SetButtonText(text);
        return b;
    };
    m_pAdd = button(kIdAdd, QStringLiteral("<<"));
    m_pRemove = button(kIdRemove, QStringLiteral(">>"));
    m_pUp = button(kIdUp, QString());
    m_pDown = button(kIdDown, QString());
    CreateOkCancelButtons(&m_pOk, &m_pCancel);
    connect(m_pAdd, &QAbstractButton::clicked, this, [this] { OnAdd(); });
    connect(m_pRemove, &QAbstractButton::clicked, this, [this] { OnRemove(); });
    connect(m_pUp, &QAbstractButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_pDown, &QAbstractButton::clicked, this, [this] { OnMoveDown(); });

    platform::ui::MessageTargetOf(this)->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // A double-click in the device tree does the same as the "<<" button, with the same
        // checks.
        if (hdr != nullptr && wParam == static_cast<WPARAM>(kIdTree) && hdr->code == NM_DBLCLK) OnAdd();
        return 0;
    });
}

// Needed when the dialog goes away without done(); after done() the flag is false and nothing is
// unregistered twice.
CDlgViewMgr::~CDlgViewMgr() {
    if (m_bRegistered) g_DevCtrlMgr.UnregisterCtrl(m_pTree);
}

// The settings are tested from the largest layout down, so with both set the first one decides and
// the result is 100.
int CDlgViewMgr::WindowCount() {
    if (g_ConfigLumivoINI.GetView64() != 0) return 100;
    if (g_ConfigLumivoINI.GetView36() != 0) return 36;
    return 16;
}

bool CDlgViewMgr::OnInitDialog() {
    CDlgPopupBase::OnInitDialog();
    setWindowTitle(CLanguage::Text(16118));
    m_pUp->SetButtonText(CLanguage::Text(16116));
    m_pDown->SetButtonText(CLanguage::Text(16117));
    m_pOk->SetButtonText(CLanguage::Text(10001));
    m_pCancel->SetButtonText(CLanguage::Text(10003));
    m_pWindowLabel->setText(CLanguage::Text(16101));
    m_pListLabel->setText(CLanguage::Text(16103));
    m_pTypeLabel->setText(CLanguage::Text(16104));
    m_pTimeLabel->setText(CLanguage::Text(16105));
    m_pRange->setText(CLanguage::Text(16106));

    const int windows = WindowCount();
    for (int i = 1; i <= windows; ++i) m_pWindow->addItem(CLanguage::Text(16102).arg(i));
    // An index outside the list becomes -1, no selection. It has to be set explicitly, because a
    // combo box selects its first entry by itself when items are added.
    m_pWindow->setCurrentIndex(m_nWindow >= 0 && m_nWindow < windows ? m_nWindow : -1);

    m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int widths[] = {110, 90, 60, 50};
    for (int column = 0; column < 4; ++column)
        m_pList->InsertColumn(column, CLanguage::Text(static_cast<uint32_t>(16109 + column)), LVCFMT_CENTER,
                              widths[column]);

    // Polling plays sub streams: the type is shown, not chosen.
    m_pType->addItem(CLanguage::Text(16107));
    m_pType->addItem(CLanguage::Text(16108));
    m_pType->setCurrentIndex(1);
    m_pType->setEnabled(false);

    // Whole seconds are shown while the period is in milliseconds: 10000 appears as 10.
    m_pTime->setText(QString::number(CPVPolling::PeriodMs() / 1000));

    m_pImages = devtree::CreateTreeImages();
    m_pTree->SetImageList(m_pImages.get(), TVSIL_NORMAL);
    g_DevCtrlMgr.RegisterTreeCtrl(m_pTree, CLanguage::Text(11003), 1, 1, this, 0);
    m_bRegistered = true;
    g_DevCtrlMgr.RebuildAll();

    // Connected after the combo box is filled and set, so those steps do not fire the handler. The
    // direct call below then loads the starting window once.
    connect(m_pWindow, &QComboBox::currentIndexChanged, this, [this] { OnWindowChanged(); });
    OnWindowChanged();
    return true;
}

CPVFrameWnd* CDlgViewMgr::BoundCell() const {
    return m_pGrid != nullptr && m_nWindow >= 0 ? m_pGrid->GetCell(m_nWindow) : nullptr;
}

void CDlgViewMgr::OnWindowChanged() {
    // Must come first: the cell stopped for the previous window is put back to work before the
    // dialog binds to another one.
    ResumeStoppedPolling();
    m_nWindow = m_pWindow->currentIndex();
    const CPVFrameWnd* cell = BoundCell();
    m_group = cell != nullptr ? cell->GetPolling()->GetGroupName() : QString();
    // A cell may name a group the manager does not have. An empty m_group is the sign for "nothing
    // bound", which the editing methods test before they act.
    if (g_MgrChannelGroup.FindGroup(m_group) == nullptr) m_group.clear();
    FillList();
}

void CDlgViewMgr::FillList() {
    m_pList->DeleteAllItems();
    const bool bound = !m_group.isEmpty();
    m_pHint->setText(bound ? CLanguage::Text(66003) + QStringLiteral(" ") + m_group : CLanguage::Text(16114));
    for (CCxTextButton* b : {m_pAdd, m_pRemove, m_pUp, m_pDown}) b->setEnabled(bound);
    const ChannelGroup* group = bound ? g_MgrChannelGroup.FindGroup(m_group) : nullptr;
    if (group == nullptr) return;
    const QString seconds = QString::number(CPVPolling::PeriodMs() / 1000);
    int row = 0;
    // Every member gets a row, even if its vehicle is not found, because OnRemove and Move pass
    // the row on as the member index. Such a row shows the vehicle id and the channel number
    // counted from 1, so channel 0 reads "1".
    for (const GroupChannel& member : group->GetMembers()) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(member.nVehicleId);
        m_pList->InsertItem(row, vehicle ? vehicle->GetDisplayName() : QString::number(member.nVehicleId));
        m_pList->SetItemText(row, 1,
                             vehicle ? vehicle->GetChannelName(member.nChannel) : QString::number(member.nChannel + 1));
        m_pList->SetItemText(row, 2, CLanguage::Text(vehicle && vehicle->IsOnline() ? 20012 : 19994));
        m_pList->SetItemText(row, 3, seconds);
        ++row;
    }
}

// Sets both the highlight and the selection mark, since OnRemove and Move read the mark. A row of
// -1 clears the highlight everywhere and leaves no row to act on.
void CDlgViewMgr::SelectRow(int row) {
    for (int i = 0; i < m_pList->GetItemCount(); ++i)
        m_pList->SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    m_pList->SetSelectionMark(row);
}

// Returns true when the change may go ahead. No question is asked unless the bound cell is polling
// this very group. On a yes the cell is stopped, and its window and group are remembered for
// ResumeStoppedPolling; a no, or a missing ask service, changes nothing.
bool CDlgViewMgr::ConfirmChange() {
    CPVFrameWnd* cell = BoundCell();
    if (cell == nullptr || cell->GetMode() != kCellPolling || !cell->GetPolling()->IsGroup(m_group)) return true;
    const auto& ask = GetGroupPaneServices().ask;
    if (!ask || !ask(CLanguage::Text(16115))) return false;
    cell->StopPolling();
    m_nStoppedWindow = m_nWindow;
    m_stoppedGroup = m_group;
    return true;
}

void CDlgViewMgr::ResumeStoppedPolling() {
    if (m_nStoppedWindow < 0) return;
    const int window = m_nStoppedWindow;
    // Reset before anything else can return, so each stop is answered by one attempt to resume.
    m_nStoppedWindow = -1;
    const ChannelGroup* group = g_MgrChannelGroup.FindGroup(m_stoppedGroup);
    CPVFrameWnd* cell = m_pGrid != nullptr ? m_pGrid->GetCell(window) : nullptr;
    // The edits may have emptied or removed the group, and the cell may have been given something
    // else to show; in these cases it is left alone.
    if (group == nullptr || group->GetCount() == 0 || cell == nullptr || !cell->IsEmpty()) return;
    m_pGrid->OpenGroupInCell(m_stoppedGroup, window);
}

void CDlgViewMgr::OnAdd() {
    const HTREEITEM item = m_pTree->GetSelectedItem();
    const auto vehicle = CDevCtrlMgr::VehicleOfItem(m_pTree, item);
    if (!CDevCtrlMgr::IsChannelItem(m_pTree, item) || !vehicle || m_group.isEmpty()) return;
    const int channel = CDevCtrlMgr::ItemId(m_pTree, item);
    // A channel already in the group is just selected. Testing this before ConfirmChange avoids
    // stopping the polling for a change that would not happen.
    if (g_MgrChannelGroup.IsChannelInGroup(m_group, vehicle->GetId(), channel)) {
        SelectRow(g_MgrChannelGroup.IndexOfChannel(m_group, vehicle->GetId(), channel));
        return;
    }
    if (!ConfirmChange()) return;
    if (g_MgrChannelGroup.AddChannel(m_group, vehicle->GetId(), channel) == 0) return;
    if (const auto& add = GetGroupPaneServices().addPollingEntry) add(vehicle->GetId(), channel, m_group);
    FillList();
    // The new member is taken to be the last row, as the list follows the group's order.
    SelectRow(m_pList->GetItemCount() - 1);
}

void CDlgViewMgr::OnRemove() {
    const int row = m_pList->GetSelectionMark();
    if (m_group.isEmpty() || row < 0) return;
    if (!ConfirmChange()) return;
    const ChannelGroup* group = g_MgrChannelGroup.FindGroup(m_group);
    if (group == nullptr || row >= group->GetCount()) return;
    // The member is copied by value before the removal, as the polling service needs its ids and
    // the manager is changed right after.
    const GroupChannel member = group->GetChannelAt(row);
    if (const auto& remove = GetGroupPaneServices().removePollingEntry)
        remove(member.nVehicleId, member.nChannel, m_group);
    g_MgrChannelGroup.RemoveChannelAt(m_group, row);
    if (const auto& refresh = GetGroupPaneServices().refreshPollingGroups) refresh();
    FillList();
    // Selects the row that moved up into the gap. Removing row 3 of 0 to 3 selects row 2; removing
    // the sole row gives -1, so nothing is selected.
    SelectRow(std::min(row, m_pList->GetItemCount() - 1));
}

void CDlgViewMgr::OnMoveUp() {
    Move(-1);
}

void CDlgViewMgr::OnMoveDown() {
    Move(1);
}

// Moves the marked member by one place, -1 for up and 1 for down. Row 0 moved up gives target -1
// and is dropped before ConfirmChange, so polling is not interrupted for nothing. The selection
// follows the member, which lets repeated clicks carry it further.
void CDlgViewMgr::Move(int step) {
    const int row = m_pList->GetSelectionMark();
    const int target = row + step;
    if (m_group.isEmpty() || row < 0 || target < 0 || target >= m_pList->GetItemCount()) return;
    if (!ConfirmChange()) return;
    if (g_MgrChannelGroup.MoveChannel(m_group, row, target) == 0) return;
    if (const auto& reorder = GetGroupPaneServices().reorderPollingGroup) reorder(m_group);
    FillList();
    SelectRow(target);
}

void CDlgViewMgr::OnOK() {
    bool ok = false;
    const int seconds = m_pTime->text().trimmed().toInt(&ok);
    // The validator accepts 0 to 9999 while typing, so the real limits are enforced here. An empty
    // field fails the conversion and gets the same tip, and the dialog stays open.
    if (!ok || seconds < kMinPollingSeconds || seconds > kMaxPollingSeconds) {
        GroupPaneTip(16113);
        m_pTime->setFocus();
        return;
    }
    // Stored before done(), which may restart a stopped cell, so the new period is already in the
    // settings by then.
    if (seconds != g_ConfigLumivoINI.GetPolling()) g_ConfigLumivoINI.SetPolling(seconds);
    done(IDOK);
}

void CDlgViewMgr::done(int result) {
    // Runs however the dialog is closed through done(), so a cancel also restarts the cell that an
    // edit had stopped.
    ResumeStoppedPolling();
    if (m_bRegistered) {
        g_DevCtrlMgr.UnregisterCtrl(m_pTree);
        m_bRegistered = false;
    }
    CDlgPopupBase::done(result);
}

void CDlgViewMgr::OnSizePopup(int width, int height) {
    const int left = 20;
    const int top = 40;
    // The list takes three fifths of the space left after the margins and the 70 wide button
    // strip, the tree takes the rest. At width 700 that is 590 * 3 / 5 = 354 for the list, and the
    // tree starts at 444 with a width of 236.
    const int listWidth = (width - 2 * left - 70) * 3 / 5;
    const int treeLeft = left + listWidth + 70;
    const int treeWidth = width - left - treeLeft;
    m_pWindowLabel->setGeometry(left, top, 110, 24);
    m_pWindow->setGeometry(left + 110, top, 140, 24);
    m_pListLabel->setGeometry(left, top + 32, listWidth, 20);
    const int listTop = top + 54;
    // The 150 kept free below the list hold the hint, the type and time rows and the OK and Cancel
    // buttons; a new row there needs this number raised.
    const int listHeight = height - listTop - 150;
    m_pList->setGeometry(left, listTop, listWidth, listHeight);
    m_pHint->setGeometry(left, listTop + listHeight + 4, listWidth, 34);
    const int rowsTop = listTop + listHeight + 42;
    m_pTypeLabel->setGeometry(left, rowsTop, 110, 24);
    m_pType->setGeometry(left + 110, rowsTop, 140, 24);
    m_pTimeLabel->setGeometry(left, rowsTop + 32, 110, 24);
    m_pTime->setGeometry(left + 110, rowsTop + 32, 60, 24);
    m_pRange->setGeometry(left + 176, rowsTop + 32, listWidth - 176, 24);
    m_pTree->setGeometry(treeLeft, listTop, treeWidth, listHeight);
    const int middle = left + listWidth + 10;
    m_pAdd->setGeometry(middle, listTop + listHeight / 2 - 70, 50, 26);
    m_pRemove->setGeometry(middle, listTop + listHeight / 2 - 34, 50, 26);
    m_pUp->setGeometry(middle, listTop + listHeight / 2 + 10, 50, 26);
    m_pDown->setGeometry(middle, listTop + listHeight / 2 + 46, 50, 26);
    m_pOk->setGeometry(width - 33 - 150, height - 10 - 34, 72, 24);
    m_pCancel->setGeometry(width - 33 - 72, height - 10 - 34, 72, 24);
}
