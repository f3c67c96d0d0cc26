#pragma once

// The event pane under the main pane: system events, alarms and the monitored vehicles. An empty slot until the
// alarm module fills it; it already keeps the system events it is given and answers its start and
// snapshot messages.

#include "panes/ShellPane.h"

#include <deque>

#include "services/EventPool.h"

class CDlgPaneEvent : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 173;

    explicit CDlgPaneEvent(QWidget* parent);
    ~CDlgPaneEvent() override;

    // Takes a system event from the event pool and keeps it (at most kMaxSystemEvents, the oldest going
    // back to the pool).
    void AddSystemEvent(_tagEventInfo* pEvent);
    const std::deque<_tagEventInfo*>& SystemEvents() const { return m_systemEvents; }
    // The last WM_SNAPSHOT_EVENT value (2 requested, 1 failed, 3 finished); 0 before any.
    int LastSnapshotEvent() const { return m_nLastSnapshotEvent; }
    bool IsStarted() const { return m_bStarted; }
    // Selects the vehicle's row of the monitored vehicles (the alarm module shows it); remembered until then.
    void SelectMonitorVehicle(int nVehicleId) { m_nMonitorVehicle = nVehicleId; }
    int GetSelectedMonitorVehicle() const { return m_nMonitorVehicle; }

    static constexpr size_t kMaxSystemEvents = 120;

private:
    std::deque<_tagEventInfo*> m_systemEvents;  // newest first
    int m_nLastSnapshotEvent = 0;
    bool m_bStarted = false;
    int m_nMonitorVehicle = -1;

protected:
    void PaintBackground(QPainter& painter) override;
};
