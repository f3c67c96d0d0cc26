#pragma once

// The event pane under the main pane: system events, alarms and the monitored vehicles. The alarm module
// fills its lists and windows; the data behind them lives here already: the event store (system events and
// the vehicles' event records) and the one monitor list of the program, which the device tree drives.

#include "panes/ShellPane.h"

#include <memory>
#include <set>
#include <vector>

#include "alarm/EventStore.h"
#include "alarm/dispatch/AlarmListSink.h"
#include "alarm/MonitorList.h"

class CVehicleBase;

class CDlgPaneEvent : public CShellPane, public IAlarmListSink {
    Q_OBJECT
public:
    static constexpr int kDialogId = 173;

    explicit CDlgPaneEvent(QWidget* parent);
    ~CDlgPaneEvent() override;

    // ---- events (the store keeps at most CEventStore::kMaxEntries of each)
    // Takes a system event of the event pool over.
    void AddSystemEvent(_tagEventInfo* pEvent) { m_events.AddSystemEvent(pEvent); }
    const std::deque<_tagEventInfo*>& SystemEvents() const { return m_events.SystemEvents(); }
    // Copies and lists a vehicle's event record.
    void AddEventRecord(const model::VehiAlarmRecord& record) { m_events.AddEventRecord(record); }
    CEventStore& Events() { return m_events; }

    // ---- the main window's alarm dispatch hands its records here
    void AddAlarmRow(model::VehiAlarmRecord record) override { AddEventRecord(record); }
    void AddExtendedAlarmRow(model::VehiAlarmRecord) override {}
    void AddSpecialAlarmRow(model::VehiAlarmRecord) override {}

    // ---- the real-time monitor list
    CMonitorList& Monitor() { return m_monitor; }
    int AddMonitorVehicle(const CVehicleBase& vehicle, int atTop, int recount, int onlyIfAbsent) {
        return m_monitor.AddMonitorVehicle(vehicle, atTop, recount, onlyIfAbsent);
    }
    void RemoveMonitorVehicle(const CVehicleBase& vehicle) { m_monitor.RemoveMonitorVehicle(vehicle); }
    void AddMonitorGroup(int groupId) { m_monitor.AddMonitorGroup(groupId); }
    void RemoveMonitorGroup(int groupId) { m_monitor.RemoveMonitorGroup(groupId); }
    void AddAllMonitorVehicles() { m_monitor.AddAllMonitorVehicles(); }
    void RemoveAllMonitorVehicles() { m_monitor.RemoveAllMonitorVehicles(); }
    void UpdateMonitorVehicle(const CVehicleBase& vehicle) { m_monitor.UpdateMonitorVehicle(vehicle); }
    void UpdateMonitorCounts() { m_monitor.UpdateMonitorCounts(); }
    void RemoveVanishedVehicles() { m_monitor.RemoveVanishedVehicles(); }
    // The row of the vehicle is selected (the map locates it, the camera pane takes it).
    void SelectMonitorVehicle(int nVehicleId);
    // The refresh timer's work: the running-data subscription's changed devices into the rows, then the
    // device tree's items of the changed vehicles.
    void RefreshRunningVehicles();
    // Starts the refresh timer (once; its period follows the fleet's size). The device tree pane calls it after
    // it filled the running-data subscription.
    void StartRunningRefresh();
    int GetRefreshIntervalMs() const { return m_nRefreshMs; }

    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT WM_VEHICLE_RUNNING = 0x3401;

    // The last WM_SNAPSHOT_EVENT value (2 requested, 1 failed, 3 finished); 0 before any.
    int LastSnapshotEvent() const { return m_nLastSnapshotEvent; }
    bool IsStarted() const { return m_bStarted; }

private:
    CEventStore m_events;
    CMonitorList m_monitor;
    int m_nLastSnapshotEvent = 0;
    bool m_bStarted = false;
    int m_nRefreshMs = 0;

protected:
    void PaintBackground(QPainter& painter) override;
};
