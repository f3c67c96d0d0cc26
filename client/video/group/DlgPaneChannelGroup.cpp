/*
 * Shows the channel groups held by g_MgrChannelGroup as a two-level tree and turns clicks, menu
 * commands and drags into calls on the group pane services. The tree posts its events to the
 * message handlers set in the constructor, which pass them to OnBeginDrag, ShowContextMenu and
 * OnDoubleClick. Those work on the tree item: a root item stands for a group and is looked up by
 * its text, a child item carries its member. Service callbacks may be unset, so each is tested
 * before it is called. ReloadGroups has to run before there is anything to show.
 */
#include "video/group/DlgPaneChannelGroup.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "common/ShellHelpers.h"
#include "controls/DGTreeCtrl.h"
#include "controls/Drawing.h"
#include "controls/ImageList.h"
#include "devtree/DevTreeImageList.h"
#include "devtree/DevTreeMessages.h"
#include "foundation/Language.h"
#include "foundation/UIManager.h"
#include "foundation/VersionsMgr.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/DragPayloads.h"
#include "services/MenuManager.h"
#include "video/group/DlgPaneChannelGroupAdd.h"
#include "video/group/GroupPaneServices.h"
#include "video/group/MgrChannelGroup.h"

namespace {

// Copies the payload into a byte array of its own, so the array passed in may be a temporary.
// size() is taken as a byte count, which holds for one-byte elements; wider ones would be cut
// short.
QByteArray DragBytes(const auto& array) {
    return QByteArray(reinterpret_cast<const char*>(array.data()), static_cast<qsizetype>(array.size()));
}

}  // namespace

CDlgPaneChannelGroup::CDlgPaneChannelGroup(QWidget* parent)
    : CShellPane(kDialogId, "IDD_DLG_PANE_CHANNEL_GROUP", parent) {
    m_pTitle = new QLabel(CLanguage::Text(66004), this);
    platform::ui::SetDlgCtrlID(m_pTitle, 1252);
    m_pHint = new QLabel(CLanguage::Text(66019), this);
    platform::ui::SetDlgCtrlID(m_pHint, 1253);
    if (g_VersionsMgr.IsClientBit18()) {
        for (QLabel* label : {m_pTitle, m_pHint}) label->setStyleSheet(QStringLiteral("color: white"));
    }
    m_pTree = new CDGTreeCtrl(this);
    platform::ui::SetDlgCtrlID(m_pTree, kTreeId);
    QPalette palette = m_pTree->palette();
    palette.setColor(QPalette::Base, ToQColor(g_UIManager.GetTreeCtrlBkColor()));
    m_pTree->setPalette(palette);
    m_pImages = devtree::CreateTreeImages();
    m_pTree->SetImageList(m_pImages.get(), TVSIL_NORMAL);
    // These ids must match the handlers set below, or the tree's drag and context menu requests
    // would reach no code of this pane.
    m_pTree->m_uMsgBeginDrag = WM_DEVTREE_BEGINDRAG;
    m_pTree->m_uMsgContextMenu = WM_DEVTREE_CONTEXTMENU;

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_DEVTREE_BEGINDRAG, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        return OnBeginDrag(reinterpret_cast<HTREEITEM>(wParam), reinterpret_cast<TreeDragData*>(lParam));
    });
    target->SetHandler(WM_DEVTREE_CONTEXTMENU, [this](WPARAM, LPARAM) -> LRESULT {
        ShowContextMenu();
        return 0;
    });
    target->SetHandler(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr != nullptr && wParam == static_cast<WPARAM>(kTreeId) && hdr->code == NM_DBLCLK) OnDoubleClick();
        return 0;
    });
}

// Defined here and not in the header because the image list is only forward declared there, and
// unique_ptr needs the full type to delete it.
CDlgPaneChannelGroup::~CDlgPaneChannelGroup() = default;

void CDlgPaneChannelGroup::ReloadGroups() {
    // A login after a logout must not keep (or double) the previous user's groups.
    g_MgrChannelGroup.Clear();
    g_MgrChannelGroup.Load();
    RefreshTree();
}

void CDlgPaneChannelGroup::RefreshTree() {
    g_MgrChannelGroup.FillTree(m_pTree);
}

void CDlgPaneChannelGroup::GetGroupNames(QStringList& names) const {
    for (HTREEITEM item = m_pTree->GetRootItem(); item != nullptr; item = m_pTree->GetNextSiblingItem(item))
        names.push_back(m_pTree->GetItemText(item));
}

// Counts tree items, so the result is a place among the shown children and not an index into the
// manager's member list. With children (5,0), (5,1), (7,0), a search for vehicle 7, channel 0
// returns 2. The first group with a matching name ends the search, found or not.
int CDlgPaneChannelGroup::FindChannelIndex(const QString& groupName, int nVehicleId, int nChannel) const {
    for (HTREEITEM group = m_pTree->GetRootItem(); group != nullptr; group = m_pTree->GetNextSiblingItem(group)) {
        if (m_pTree->GetItemText(group) != groupName) continue;
        int index = 0;
        for (HTREEITEM item = m_pTree->GetChildItem(group); item != nullptr;
             item = m_pTree->GetNextSiblingItem(item), ++index)
            if (ChannelGroup::MemberOf(m_pTree, item) == GroupChannel{nVehicleId, nChannel}) return index;
        return -1;
    }
    return -1;
}

GroupChannel CDlgPaneChannelGroup::GetItemChannel(HTREEITEM item) const {
    return ChannelGroup::MemberOf(m_pTree, item);
}

// A null item counts as no group. Callers that treat "not a group" as "a channel" therefore have
// to rule out null first, as OnDoubleClick and OnBeginDrag do.
bool CDlgPaneChannelGroup::IsGroupItem(HTREEITEM item) const {
    return item != nullptr && m_pTree->GetParentItem(item) == nullptr;
}

void CDlgPaneChannelGroup::BuildContextMenu(QMenu* menu) {
    menu->clear();
    int pos = 0;
    CMenuManager::InsertItem(menu, pos, kCmdEditor, CLanguage::Text(66005));
    const HTREEITEM item = m_pTree->GetSelectedItem();
    if (!IsGroupItem(item)) return;
    CMenuManager::InsertItem(menu, pos, kCmdDelete, CLanguage::Text(66012));
    CMenuManager::InsertSeparator(menu, pos);
    // The state picks just the caption; the command id is the same for start and stop. OnCommand
    // asks for the state again, so the action follows what is true when the command runs.
    const bool polled =
        GetGroupPaneServices().isGroupPolled && GetGroupPaneServices().isGroupPolled(m_pTree->GetItemText(item));
    CMenuManager::InsertItem(menu, pos, kCmdPolling, CLanguage::Text(polled ? 16010 : 16009));
}

void CDlgPaneChannelGroup::ShowContextMenu() {
    QMenu menu(this);
    BuildContextMenu(&menu);
    if (const int command = CMenuManager::CommandOf(menu.exec(QCursor::pos())); command != 0) OnCommand(command);
}

// Needs a root item, since the item's text is used as the group name. Without an ask service
// nothing is deleted. The polled state is read once, before the question, and decides both the
// wording and whether polling is stopped afterwards.
bool CDlgPaneChannelGroup::DeleteGroupItem(CTreeCtrl* tree, HTREEITEM item) {
    const GroupPaneServices& s = GetGroupPaneServices();
    const QString name = tree->GetItemText(item);
    const bool polled = s.isGroupPolled && s.isGroupPolled(name);
    const QString question = FillPlaces(CLanguage::Text(polled ? 66014 : 66015), {name});
    if (!s.ask || !s.ask(question)) return false;
    // The polling cells let go of the group before it goes.
    if (polled && s.stopGroupPolling) s.stopGroupPolling(name);
    g_MgrChannelGroup.DeleteGroup(name);
    tree->DeleteItem(item);
    return true;
}

void CDlgPaneChannelGroup::OnCommand(int nCommand) {
    const GroupPaneServices& s = GetGroupPaneServices();
    const HTREEITEM item = m_pTree->GetSelectedItem();
    switch (nCommand) {
        case kCmdPolling: {
            if (!IsGroupItem(item)) return;
            const QString name = m_pTree->GetItemText(item);
            // Works as a toggle. For a group that is not polled, a missing openGroup service and a
            // result of 0 are treated alike: both lead to tip 66020.
            if (s.isGroupPolled && s.isGroupPolled(name)) {
                if (s.stopGroupPolling) s.stopGroupPolling(name);
            } else if ((!s.openGroup || s.openGroup(name) == 0) && s.tip) {
                s.tip(CLanguage::Text(66020));
            }
            return;
        }
        case kCmdEditor: {
            CDlgPaneChannelGroupAdd editor(window());
            editor.DoModal();
            // The editor works on the same manager, so after a change this tree is stale and is
            // refilled before the polling cells are told to refresh.
            if (editor.IsChanged()) {
                RefreshTree();
                if (s.refreshPollingGroups) s.refreshPollingGroups();
            }
            return;
        }
        case kCmdDelete:
            if (item == nullptr) {
                if (s.tip) s.tip(CLanguage::Text(66011));
                return;
            }
            if (IsGroupItem(item)) DeleteGroupItem(m_pTree, item);
            return;
        default:
            return;
    }
}

void CDlgPaneChannelGroup::OnDoubleClick() {
    const GroupPaneServices& s = GetGroupPaneServices();
    const HTREEITEM item = m_pTree->GetSelectedItem();
    // A missing privilege service counts as a refusal, for double-clicks here and for drags in
    // OnBeginDrag.
    if (item == nullptr || !s.checkPrivilege || !s.checkPrivilege(kPreviewPrivilege)) return;
    if (!IsGroupItem(item)) {
        const GroupChannel member = GetItemChannel(item);
        if (s.openChannelVideo) s.openChannelVideo(member.nVehicleId, member.nChannel);
        return;
    }
    const ChannelGroup* group = g_MgrChannelGroup.FindGroup(m_pTree->GetItemText(item));
    // The test is on all members, not on those online, so the grid service may still be handed an
    // empty list when every vehicle is offline.
    if (group == nullptr || group->GetCount() == 0) return;
    std::vector<GroupChannel> online;
    group->CollectOnlineMembers(online);
    if (s.showInActiveGrid) s.showInActiveGrid(online);
}

LRESULT CDlgPaneChannelGroup::OnBeginDrag(HTREEITEM item, TreeDragData* drag) {
    const GroupPaneServices& s = GetGroupPaneServices();
    if (item == nullptr || drag == nullptr) return -1;
    if (!s.checkPrivilege || !s.checkPrivilege(kPreviewPrivilege)) return -1;
    // The format tells the drop side how to read the bytes, so payload and format must be set as a
    // pair: the group name for a group, vehicle id and channel for a channel.
    if (IsGroupItem(item)) {
        drag->pData = DragBytes(shell::MakeChnGroupDrag(m_pTree->GetItemText(item)));
        drag->cfFormat = shell::GetChnGroupDragFormat();
    } else {
        const GroupChannel member = GetItemChannel(item);
        drag->pData = DragBytes(shell::MakeDevChnDrag({member.nVehicleId, member.nChannel}));
        drag->cfFormat = shell::GetDevChnDragFormat();
    }
    m_pTree->viewport()->update();
    return 0;
}

void CDlgPaneChannelGroup::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPaneChannelGroup(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

void CDlgPaneChannelGroup::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    // Clamping keeps sizes from going negative in a very narrow or low pane: at width 10 the title
    // gets 0 and not -2. The tree starts at 41 and leaves one pixel free at the bottom.
    m_pTitle->setGeometry(6, 2, std::max(0, width() - 12), 18);
    m_pHint->setGeometry(6, 20, std::max(0, width() - 12), 18);
    m_pTree->setGeometry(1, 41, std::max(0, width() - 1), std::max(0, height() - 42));
    // The rounded region depends on the pane's size, so it is set again after every resize.
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}
