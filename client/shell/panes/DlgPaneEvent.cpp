/*
 * Connects the event pane to its messages and to the running data of the vehicles. Window messages
 * store system events and pane states, and a timer moves changed devices from the running-data
 * subscription into the monitor rows and from there into the device tree. A row selected in the
 * monitor list is passed on to the camera side of the navigation pane.
 */
#include "panes/DlgPaneEvent.h"

#include <QPainter>

#include "devtree/status/VehicleRunning.h"
#include "foundation/UIManager.h"
#include "frame/KestovaDlg.h"
#include "frame/ShellMessages.h"
#include "model/VehicleBaseMgr.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPaneNav.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneEvent::CDlgPaneEvent(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_EVENT", parent) {
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_EVENTPANE_START, [this](WPARAM, LPARAM) -> LRESULT {
        m_bStarted = true;
        return 0;
    });
    target->SetHandler(WM_SNAPSHOT_EVENT, [this](WPARAM wParam, LPARAM) -> LRESULT {
        m_nLastSnapshotEvent = static_cast<int>(wParam);
        return 0;
    });
    target->SetHandler(WM_EVENT_RECORD, [this](WPARAM wParam, LPARAM) -> LRESULT {
        AddSystemEvent(reinterpret_cast<_tagEventInfo*>(wParam));
        return 0;
    });
    // The record in wParam comes from g_EventPool. The handler above gives it to the event store;
    // the discard path puts it back into the pool, so a record that never reaches the store is not
    // lost.
    target->SetDiscard(WM_EVENT_RECORD,
                       [](WPARAM wParam, LPARAM) { g_EventPool.Put(reinterpret_cast<_tagEventInfo*>(wParam)); });
    target->SetHandler(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam == kRefreshTimer) RefreshRunningVehicles();
        return 0;
    });
    // Running records reach the model while this pane is registered.
    g_VehicleRunning.SetNotify(platform::ui::HwndOf(this), WM_VEHICLE_RUNNING);
    // The running-data subscription closes once no monitored vehicle needs it.
    m_monitor.SetOnRowRemoved([] {
        if (g_VehicleRunning.IsEmpty()) g_VehicleRunning.Close();
    });
}

// Unregisters the window handle, since the global subscription would otherwise keep notifying a
// destroyed pane.
CDlgPaneEvent::~CDlgPaneEvent() {
    g_VehicleRunning.SetNotify(nullptr, 0);
}

// m_nRefreshMs doubles as the started flag: 0 means no timer yet. The period is taken from the
// vehicle count at the first call, and later calls do not adjust it.
void CDlgPaneEvent::StartRunningRefresh() {
    if (m_nRefreshMs != 0) return;
    m_nRefreshMs = CMonitorList::RefreshIntervalMs(g_VehicleBaseMgr.GetVehicleCount());
    platform::ui::MessageTargetOf(this)->SetTimer(kRefreshTimer, static_cast<UINT>(m_nRefreshMs));
}

void CDlgPaneEvent::SelectMonitorVehicle(int nVehicleId) {
    // A negative result means the monitor list selected no row; the camera vehicle then stays as
    // it was.
    if (m_monitor.SelectMonitorVehicle(nVehicleId) < 0) return;
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    if (CDlgPaneNav* nav = main ? main->GetPaneNav() : nullptr) nav->SelectCamVehicle(nVehicleId);
}

void CDlgPaneEvent::RefreshRunningVehicles() {
    std::set<int> changed;
    std::set<int> touched;
    // The rows are updated inside the visit, the tree after it has returned. Without a main window
    // or tree the rows are still brought up to date.
    g_VehicleRunning.VisitDevices(
        [&](const std::set<int32_t>& devices) { changed = m_monitor.UpdateRunningVehicles(devices, &touched); });
    CKestovaDlg* main = CKestovaDlg::GetMainDlg();
    CDlgPaneDev* tree = main ? main->GetPaneDev() : nullptr;
    if (tree == nullptr) return;
    tree->UpdateVehicleTexts(touched);
    if (!changed.empty()) tree->UpdateVehicles(changed);
}

void CDlgPaneEvent::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPaneEvent(platform::ui::HwndOf(this), dc.GetSafeHdc());
}
