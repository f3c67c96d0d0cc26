#pragma once

// The event pane under the main pane: the real-time monitor list, the alarm list, the system-event list and,
// on servers of version 2, the special alarm list, one at a time under tabs, with the sorted check box, the
// export and the alarm-shield buttons. The lists' data lives in plain classes (the event store, the monitor
// list, the alarm lists); this window binds list views to them. UI thread.

#include "common/ShellPane.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "alarm/EventStore.h"
#include "alarm/MonitorList.h"
#include "alarm/SystemEventView.h"
#include "alarm/dispatch/AlarmListSink.h"
#include "alarm/list/AlarmList.h"
#include "alarm/list/SpecialAlarmList.h"
#include "alarm/monitor/MonitorListView.h"
#include "controls/CommCtrl.h"
#include "devtree/MonitorPane.h"
#include "platform/WinTypes.h"

class CDlgPaneEvenRun;
class COleDropTargetEx;
struct COleDropInfo;
class CVehicleBase;
class CXListCtrl;
class QCheckBox;
class QMenu;
class QPushButton;
class QTabWidget;

class CDlgPaneEvent : public CShellPane, public IAlarmListSink, public IMonitorPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 173;
    // Controls of the template.
    static constexpr int kIdMonitorList = 1042;
    static constexpr int kIdAlarmList = 1232;
    static constexpr int kIdEventList = 1043;
    static constexpr int kIdSpecialList = 1044;
    static constexpr int kIdTabs = 1001;
    static constexpr int kIdSorted = 1401;
    static constexpr int kIdExport = 1014;
    static constexpr int kIdShield = 1017;
    // The tabs, in the order they are made.
    enum Tab { kTabMonitor, kTabAlarms, kTabEvents, kTabSpecial, kTabCount };
    // The height the operator can drag the pane to.
    static constexpr int kMinHeight = 180;
    static constexpr int kMaxHeight = 500;

    explicit CDlgPaneEvent(QWidget* parent);
    ~CDlgPaneEvent() override;

    // ---- tabs (made by WM_EVENTPANE_START, once)
    // The index of a tab; -1 when the pane has no such tab (no map privilege, no version-2 server).
    int TabIndex(Tab tab) const { return m_tabIndex[tab]; }
    QTabWidget* Tabs() const { return m_pTabs; }
    CXListCtrl* ListOfTab(int index) const;
    CXListCtrl* MonitorListCtrl() const { return m_pMonitorList; }
    CXListCtrl* AlarmListCtrl() const { return m_pAlarmList; }
    CXListCtrl* EventListCtrl() const { return m_pEventList; }
    CXListCtrl* SpecialListCtrl() const { return m_pSpecialList; }
    // Whether a tab's caption shows that it has something new (red).
    bool IsTabMarked(Tab tab) const;

    // ---- system events (the store keeps at most CEventStore::kMaxEntries)
    // Takes a system event of the event pool over.
    void AddSystemEvent(_tagEventInfo* pEvent) { m_events.AddSystemEvent(pEvent); }
    const std::deque<_tagEventInfo*>& SystemEvents() const { return m_events.SystemEvents(); }
    CEventStore& Events() { return m_events; }
    // A text or command send's result as a system event (the vehicle must be in the model).
    void OnSendResult(int nResult, int nVehicleId, int nKind);
    // The main window's device snapshot changed state (2 requested, 1 failed, 3 finished).
    void OnSnapshotEvent(int nState);
    void ClearSystemEvents() { m_events.ClearSystemEvents(); }
    // A line at the end of the event list for a report plug-in's task (state 0, -1 or -2; other states add
    // nothing): the time and "vehicle(task name) state text".
    void AddReportTaskEvent(int taskId, int state);

    // ---- the alarm list and the special list
    // Copies and lists a vehicle's alarm or event record; the row's id, 0 when it was not listed.
    int32_t AddEventRecord(const model::VehiAlarmRecord& record) override;
    void PostCommandEvent(const QString& text) override;
    // The main window's alarm dispatch hands its records here; each row owns its record. The special list's
    // rows exist on servers of version 2 only; a record whose device is unknown is dropped without a row.
    void AddAlarmRow(model::VehiAlarmRecord record) override { AddEventRecord(record); }
    bool AddExtendedAlarmRow(model::VehiAlarmRecord record) override;
    bool AddSpecialAlarmRow(model::VehiAlarmRecord record) override;
    void ClearAlarmRows() { m_alarms.ClearAlarmRows(); }
    void ClearSpecialRows() { m_special.ClearSpecialRows(); }
    void SetAlarmRowAddress(int32_t rowId, const QString& address) { m_alarms.SetAlarmRowAddress(rowId, address); }
    CAlarmList& Alarms() { return m_alarms; }
    CSpecialAlarmList& SpecialAlarms() { return m_special; }

    // ---- the real-time monitor list
    CMonitorList& Monitor() { return m_monitor; }
    int AddMonitorVehicle(const CVehicleBase& vehicle, int atTop, int recount, int onlyIfAbsent) override {
        return m_monitor.AddMonitorVehicle(vehicle, atTop, recount, onlyIfAbsent);
    }
    void AddMonitorVehicles(const std::vector<std::shared_ptr<CVehicleBase>>& vehicles) override {
        m_monitor.AddMonitorVehicles(vehicles);
    }
    void RemoveMonitorVehicle(const CVehicleBase& vehicle) override { m_monitor.RemoveMonitorVehicle(vehicle); }
    void AddMonitorGroup(int groupId) override { m_monitor.AddMonitorGroup(groupId); }
    void RemoveMonitorGroup(int groupId) override { m_monitor.RemoveMonitorGroup(groupId); }
    void AddAllMonitorVehicles() override { m_monitor.AddAllMonitorVehicles(); }
    void RemoveAllMonitorVehicles() override { m_monitor.RemoveAllMonitorVehicles(); }
    void UpdateMonitorVehicle(const CVehicleBase& vehicle) override { m_monitor.UpdateMonitorVehicle(vehicle); }
    void UpdateMonitorCounts() override { m_monitor.UpdateMonitorCounts(); }
    void RemoveVanishedVehicles() override { m_monitor.RemoveVanishedVehicles(); }
    CMonitorListView* MonitorView() const { return m_monitorView.get(); }
    // The running-vehicles window of a kind (1 online, 2 offline, 3 alarm, 4 confirmed alarm): the monitor
    // lines of that kind, made on first use. Hidden buttons 1004-1007 of the pane ask for it.
    void ShowRunningVehicles(int kind);
    CDlgPaneEvenRun* RunningWindow() const { return m_pRunWindow; }
    // The row of the vehicle is selected (the map locates it, the camera pane takes it).
    void SelectMonitorVehicle(int nVehicleId) override;
    // The monitor list's commands on its first selected line (CMonitorListView::kCmd...), and its menu of them.
    void OnMonitorCommand(int command);
    void OnMonitorContextMenu();
    // A device-tree drag over the pane: the device-channel and device-node data are taken (the monitor tab
    // comes forward); a drop on the monitor tab adds the channel's vehicle, or the node's vehicles.
    DROPEFFECT OnDragOver(const COleDropInfo& info);
    BOOL OnDrop(const COleDropInfo& info);
    // The refresh timer's work: the running-data subscription's changed devices into the rows, then the
    // device tree's items of the changed vehicles. The refresh's further slices run on the rest timer, with the
    // events that waited meanwhile run between them (rest: such a further slice).
    void RefreshRunningVehicles(bool rest = false);
    // Starts the refresh timer (once; its period follows the fleet's size). The device tree pane calls it after
    // it filled the running-data subscription.
    void StartRunningRefresh() override;
    int GetRefreshIntervalMs() const { return m_nRefreshMs; }

    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT_PTR kRefreshRestTimer = 2;
    static constexpr UINT_PTR kRecountTimer = 3;  // the monitor list's recount goes on
    static constexpr UINT_PTR kChangeTimer = 4;   // the monitor list's change of many rows goes on
    static constexpr UINT WM_VEHICLE_RUNNING = 0x3401;
    static constexpr UINT WM_ALARM_HANDLE_RESULT = 0x3406;
    // A text or command send's result (WM_SEND_RESULT): wParam a SendResultNotice made with new, which the
    // pane deletes.
    static constexpr UINT WM_SEND_RESULT_EVENT = 0x4FF;

    // The last WM_SNAPSHOT_EVENT value (2 requested, 1 failed, 3 finished); 0 before any.
    int LastSnapshotEvent() const { return m_nLastSnapshotEvent; }
    bool IsStarted() const { return m_bStarted; }

    // The window rectangle a drag of one edge (WMSZ_ value) leaves: the height between kMinHeight and
    // kMaxHeight, changed only through the top edge or corners, the width of the last placement kept.
    static RECT SizingRect(int edge, const RECT& proposed, const RECT& last);
    // The operator drags the pane's top edge (the top kTopGrip pixels): each new height goes to the owner, which
    // lays the panes out again; without an owner the pane moves its own top edge.
    static constexpr int kTopGrip = 5;
    void SetOnHeightDragged(std::function<void(int)> onHeight) { m_onHeightDragged = std::move(onHeight); }

    // The alarm list's actions (the row under the selection mark).
    const model::VehiAlarmRecord* SelectedAlarm() const;
    void OnAlarmClick();
    // By type: the picture viewer (38), the report page's plug-in (113 with sub-type 1 or 2), the alarm picture
    // (130), else the dispatch command at the alarm to vehicles the operator picks.
    void OnAlarmDoubleClick();
    // A right click on a row (-1: none) focuses its vehicle in the device tree, then the menu opens.
    void OnAlarmRightClick(int row);
    void OnAlarmContextMenu();
    void OnAlarmCommand(int command);
    // The menu while it is open (the tour pictures it).
    QMenu* OpenAlarmMenu() const { return m_pAlarmMenu; }
    // Exports the list of the current tab.
    void OnExport();

private:
    void Start();
    void DispatchAtAlarm(const model::VehiAlarmRecord& record);
    // The row of the monitor list's first selected line; -1 when none.
    int SelectedMonitorRow() const;
    void TrackMonitorRow(int index, bool tracked);
    void OnMonitorItemChanged(const NMLISTVIEW& change);
    void OnTabChanged(int index);
    void MarkTab(Tab tab);
    void LayoutControls();
    void OnEventListContextMenu();

    CEventStore m_events;
    CMonitorList m_monitor;
    CAlarmList m_alarms;
    CSpecialAlarmList m_special;
    std::unique_ptr<CMonitorListView> m_monitorView;
    std::unique_ptr<CSystemEventView> m_eventView;
    int m_nLastSnapshotEvent = 0;
    bool m_bStarted = false;
    int m_nRefreshMs = 0;

    QTabWidget* m_pTabs = nullptr;
    CXListCtrl* m_pMonitorList = nullptr;
    CXListCtrl* m_pAlarmList = nullptr;
    CXListCtrl* m_pEventList = nullptr;
    CXListCtrl* m_pSpecialList = nullptr;
    QCheckBox* m_pSorted = nullptr;
    QPushButton* m_pExport = nullptr;
    QPushButton* m_pShield = nullptr;
    QMenu* m_pAlarmMenu = nullptr;
    CDlgPaneEvenRun* m_pRunWindow = nullptr;
    std::unique_ptr<COleDropTargetEx> m_pDropTarget;
    std::array<int, kTabCount> m_tabIndex{-1, -1, -1, -1};
    std::function<void(int)> m_onHeightDragged;
    std::optional<RECT> m_dragStart;  // the pane's rectangle when the top-edge drag began
    int m_nDragStartY = 0;            // the pointer's global y then

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
