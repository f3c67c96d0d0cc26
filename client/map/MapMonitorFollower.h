#pragma once

// Puts the monitor list's vehicles on a map pane and follows them: a row that comes adds its vehicle (menu by
// the menu manager), a row that changes moves it (a vehicle gone from the model is taken off), a row that goes
// or is no longer tracked removes it, a row tracked again adds it back, a selected row locates it. Rows that come
// by the thousand (a group, the fleet) go onto the map in slices of kPlaceSliceMs with the other events run
// between them. Owns the map entries. UI thread.

#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "alarm/MonitorList.h"
#include "platform/BulkMemory.h"

class CDlgPaneMap;
struct MapVehicleEntry;

class CMapMonitorFollower : public IMonitorListObserver {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int kPlaceSliceMs = 20;

    CMapMonitorFollower(CMonitorList& list, CDlgPaneMap& map);
    ~CMapMonitorFollower() override;

    // The list is going away first: the follower no longer touches it.
    void Detach();
    // The clock of the slices (tests pass their own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Vehicles of rows that came are still waiting for their slice.
    bool IsPlacing() const { return !m_pending.empty(); }
    // The vehicles drawn on the map, by id.
    std::vector<int> PlacedVehicles() const;
    // The entry of a listed vehicle; null when none.
    MapVehicleEntry* EntryOf(int vehicleId) const;

    void OnRowsAdded(int first, int count) override;
    void OnRowsRemoved(const std::vector<RemovedMonitorRow>& rows) override;
    void OnRowUpdated(int index, const MonitorRow& row, bool stateChanged) override;
    void OnRowSelected(int index, const MonitorRow& row) override;
    void OnRowTracked(int index, const MonitorRow& row) override;

private:
    // Puts the row's vehicle on the map; place: also where the model has it now.
    void Add(const MonitorRow& row, bool place);
    void Remove(int vehicleId);
    // Places the waiting vehicles that are still listed and tracked, for one slice.
    void PlacePending();

    CMonitorList* m_list;
    CDlgPaneMap& m_map;
    // The look-ups of a fleet's entries: given back whole once the last entry went.
    platform::CBulkMemory m_memory;
    std::pmr::unordered_map<int, MapVehicleEntry*> m_entries{&m_memory};
    std::deque<int> m_pending;  // vehicle ids, in the order their rows came
    QTimer m_nextSlice;
    Clock m_clock;
};
