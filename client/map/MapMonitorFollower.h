#pragma once

// Puts the monitor list's vehicles on a map pane and follows them: a row that comes adds its vehicle (menu by
// the menu manager), a row that changes moves it (a vehicle gone from the model is taken off), a row that goes
// or is no longer tracked removes it, a row tracked again adds it back, a selected row locates it. Owns the map
// entries. UI thread.

#include <unordered_map>
#include <vector>

#include "alarm/MonitorList.h"

class CDlgPaneMap;
struct MapVehicleEntry;

class CMapMonitorFollower : public IMonitorListObserver {
public:
    CMapMonitorFollower(CMonitorList& list, CDlgPaneMap& map);
    ~CMapMonitorFollower() override;

    // The list is going away first: the follower no longer touches it.
    void Detach() { m_list = nullptr; }
    // The vehicles drawn on the map, by id.
    std::vector<int> PlacedVehicles() const;
    // The entry of a listed vehicle; null when none.
    MapVehicleEntry* EntryOf(int vehicleId) const;

    void OnRowAdded(int index, const MonitorRow& row) override;
    void OnRowRemoved(int index, const MonitorRow& row) override;
    void OnRowUpdated(int index, const MonitorRow& row, bool stateChanged) override;
    void OnRowSelected(int index, const MonitorRow& row) override;
    void OnRowTracked(int index, const MonitorRow& row) override;

private:
    // Puts the row's vehicle on the map; place: also where the model has it now.
    void Add(const MonitorRow& row, bool place);
    void Remove(int vehicleId);

    CMonitorList* m_list;
    CDlgPaneMap& m_map;
    std::unordered_map<int, MapVehicleEntry*> m_entries;
};
