// The event pane's monitor list: its commands and their menu, the row check boxes that track a vehicle on the
// map, and the device-tree drops that add vehicles.

#include <QCursor>
#include <QMenu>
#include <QTabWidget>

#include "alarm/AlarmHost.h"
#include "controls/OleDropTargetEx.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "services/DragPayloads.h"

namespace {

// Language table ids of the menu captions; OnMonitorContextMenu looks them up through
// CLanguage::Text each time it builds the menu.
constexpr uint32_t kTextShowOnMap = 20046;
constexpr uint32_t kTextTrack = 83038;
constexpr uint32_t kTextUntrack = 83039;
constexpr uint32_t kTextDelete = 20044;
constexpr uint32_t kTextClearAll = 20029;

// A view of the array's own buffer, not a copy, so it must not outlive the array. A temporary
// passed in lasts until the end of the full expression, which covers the parse calls in OnDrop.
std::span<const uint8_t> BytesOf(const QByteArray& data) {
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

}  // namespace

// Gives an index into m_monitor, not a line of the list control. With several lines selected the
// first one counts; without a selection the result is -1, so callers test for a negative index
// before they use it.
int CDlgPaneEvent::SelectedMonitorRow() const {
    const int line = m_pMonitorList->GetNextItem(-1, LVNI_SELECTED);
    // The lines may be sorted: the row is found by the line's vehicle.
    return line < 0 ? -1 : m_monitor.FindRow(m_pMonitorList->GetItemId(line));
}

// Builds the menu from the state of the selected row and hands the choice to OnMonitorCommand.
// Each action carries its command number as its data, so the order and wording of the entries can
// change without touching the dispatch.
void CDlgPaneEvent::OnMonitorContextMenu() {
    const int index = SelectedMonitorRow();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("monitorListMenu"));
    const auto add = [&menu](uint32_t textId, int command) {
        menu.addAction(CLanguage::Text(textId))->setData(command);
    };
    // Without a selected row the entries for a single row are left out, and at most the clear
    // entry remains.
    if (index >= 0) {
        const MonitorRow& row = m_monitor.Row(index);
        // A tracked row offers centring and untracking, an untracked one offers tracking, so both
        // track commands are not in the menu together.
        if (row.tracked) {
            add(kTextShowOnMap, CMonitorListView::kCmdCentre);
            add(kTextUntrack, CMonitorListView::kCmdUntrack);
        } else {
            add(kTextTrack, CMonitorListView::kCmdTrack);
        }
        add(kTextDelete, CMonitorListView::kCmdRemove);
    }
    if (m_monitor.GetRowCount() > 0) add(kTextClearAll, CMonitorListView::kCmdClear);
    // With an empty list there is nothing to offer, and no empty popup appears.
    if (menu.isEmpty()) return;
    // The menu runs its own event loop, so rows may change while it is open. That is why the index
    // found above is not passed on: OnMonitorCommand looks the selection up again. The result is
    // null when the menu is dismissed.
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen != nullptr) OnMonitorCommand(chosen->data().toInt());
}

void CDlgPaneEvent::OnMonitorCommand(int command) {
    // Clearing concerns the whole list, so it is handled before the selection check that the other
    // commands have to pass.
    if (command == CMonitorListView::kCmdClear) {
        // Each removal closes the running-data subscription once it holds no device.
        m_monitor.ClearMonitorList();
        return;
    }
    const int index = SelectedMonitorRow();
    if (index < 0) return;
    switch (command) {
        case CMonitorListView::kCmdRemove:
            m_monitor.RemoveMonitorRow(index);
            break;
        case CMonitorListView::kCmdTrack:
        case CMonitorListView::kCmdUntrack:
            TrackMonitorRow(index, command == CMonitorListView::kCmdTrack);
            break;
        case CMonitorListView::kCmdCentre: {
            const MonitorRow& row = m_monitor.Row(index);
            // Centring needs a tracked row with a reported position; the test is repeated here
            // because the command may arrive after the row has changed.
            if (!row.tracked || !row.hasData) break;
            // The id is copied out first, so the calls below do not rely on the row reference
            // staying valid.
            const int vehicleId = row.vehicleId;
            SelectMonitorVehicle(vehicleId);
            // Both the callback and the pane it returns may be absent; the device tree is then
            // left alone.
            const auto& devicePane = GetAlarmHost().devicePane;
            if (CDlgPaneDev* tree = devicePane ? devicePane() : nullptr) tree->SelectVehicle(vehicleId);
            break;
        }
        default:
            break;
    }
}

// Changes the row's tracking through m_monitor and, when that succeeds, has the device tree redraw
// the vehicle's item. The menu commands and the check boxes both come through here, so list and
// tree stay in step.
void CDlgPaneEvent::TrackMonitorRow(int index, bool tracked) {
    if (!m_monitor.TrackMonitorRow(index, tracked)) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_monitor.Row(index).vehicleId);
    const auto& devicePane = GetAlarmHost().devicePane;
    CDlgPaneDev* tree = devicePane ? devicePane() : nullptr;
    if (tree != nullptr && vehicle) tree->RefreshVehicleItem(*vehicle);
}

// Turns a click on a row's check box into a tracking change. TrackRequest gives a negative number
// for changes that ask for nothing, 0 for untracking and a positive number for tracking.
void CDlgPaneEvent::OnMonitorItemChanged(const NMLISTVIEW& change) {
    const int request = m_monitorView->TrackRequest(change);
    if (request < 0) return;
    // The line number is mapped to a row through the vehicle id, as in SelectedMonitorRow, because
    // sorting makes the two differ.
    const int index = m_monitor.FindRow(m_pMonitorList->GetItemId(change.iItem));
    if (index < 0) return;
    const MonitorRow& row = m_monitor.Row(index);
    if (request == 0) {
        TrackMonitorRow(index, false);
        return;
    }
    // A vehicle that has not reported yet has no place to be shown at: the box shows what the row is.
    if (!row.hasData) {
        m_monitorView->OnRowTracked(index, row);
        return;
    }
    TrackMonitorRow(index, true);
    if (const auto& locate = GetAlarmHost().locateFollowedVehicle) locate(row.vehicleId);
}

// Accepts a dragged channel or tree node and brings the monitor tab to the front while the drag is
// still under way. OnDrop depends on this, since it refuses a drop while another tab is current.
DROPEFFECT CDlgPaneEvent::OnDragOver(const COleDropInfo& info) {
    const COleDataObject* data = info.m_pDataObject;
    if (data == nullptr ||
        (!data->IsDataAvailable(shell::GetDevChnDragFormat()) && !data->IsDataAvailable(shell::GetDevNodeDragFormat())))
        return DROPEFFECT_NONE;
    if (m_pTabs != nullptr && m_tabIndex[kTabMonitor] >= 0) m_pTabs->setCurrentIndex(m_tabIndex[kTabMonitor]);
    return DROPEFFECT_COPY;
}

BOOL CDlgPaneEvent::OnDrop(const COleDropInfo& info) {
    const COleDataObject* data = info.m_pDataObject;
    if (data == nullptr || m_pTabs == nullptr || m_tabIndex[kTabMonitor] < 0 ||
        m_pTabs->currentIndex() != m_tabIndex[kTabMonitor])
        return FALSE;
    // The channel format is tried first; a channel adds the vehicle it belongs to. Data that does
    // not parse as a channel falls through to the node format.
    if (const auto channel = shell::ParseDevChnDrag(BytesOf(data->GetData(shell::GetDevChnDragFormat())))) {
        m_monitor.AddMonitorVehicleById(channel->nVehicleId);
        return TRUE;
    }
    const auto node = shell::ParseDevNodeDrag(BytesOf(data->GetData(shell::GetDevNodeDragFormat())));
    if (!node) return FALSE;
    // The node's kind decides what nId means: a group id or a vehicle id. The root adds every
    // vehicle and its id is not read. TRUE says that the drop was taken, not that a row was added.
    switch (node->nKind) {
        case shell::kDragNodeRoot:
            AddAllMonitorVehicles();
            return TRUE;
        case shell::kDragNodeGroup:
            AddMonitorGroup(node->nId);
            return TRUE;
        case shell::kDragNodeVehicle:
            m_monitor.AddMonitorVehicleById(node->nId);
            return TRUE;
        default:
            return FALSE;
    }
}
