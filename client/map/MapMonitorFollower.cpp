#include "map/MapMonitorFollower.h"

#include "map/DlgPaneMap.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

CMapMonitorFollower::CMapMonitorFollower(CMonitorList& list, CDlgPaneMap& map) : m_list(&list), m_map(map) {
    m_list->AddObserver(this);
    for (int n = 0; n < m_list->GetRowCount(); ++n) {
        const MonitorRow& row = m_list->Row(n);
        if (row.tracked) Add(row, true);
    }
}

CMapMonitorFollower::~CMapMonitorFollower() {
    if (m_list != nullptr) m_list->RemoveObserver(this);
    for (auto& [id, entry] : m_entries) m_map.RemoveVehicle(entry);
}

std::vector<int> CMapMonitorFollower::PlacedVehicles() const {
    std::vector<int> placed;
    for (const auto& [id, entry] : m_entries) {
        if (entry->mapKey != nullptr) placed.push_back(id);
    }
    return placed;
}

MapVehicleEntry* CMapMonitorFollower::EntryOf(int vehicleId) const {
    const auto it = m_entries.find(vehicleId);
    return it == m_entries.end() ? nullptr : it->second;
}

void CMapMonitorFollower::OnRowAdded(int, const MonitorRow& row) {
    // A new row takes its first record at once (OnRowUpdated), which places the vehicle.
    if (row.tracked) Add(row, false);
}

void CMapMonitorFollower::OnRowTracked(int, const MonitorRow& row) {
    if (row.tracked) {
        Add(row, true);
    } else {
        Remove(row.vehicleId);
    }
}

void CMapMonitorFollower::Add(const MonitorRow& row, bool place) {
    if (m_entries.count(row.vehicleId) != 0) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(row.vehicleId);
    if (!vehicle) return;
    MapVehicleEntry* entry = nullptr;
    m_map.AddVehicle(&entry, *vehicle, 0);
    m_entries[row.vehicleId] = entry;
    if (place) m_map.UpdateVehicleFromModel(entry);
}

void CMapMonitorFollower::OnRowRemoved(int, const MonitorRow& row) {
    Remove(row.vehicleId);
}

void CMapMonitorFollower::OnRowUpdated(int, const MonitorRow& row, bool) {
    MapVehicleEntry* entry = EntryOf(row.vehicleId);
    if (entry == nullptr) return;
    if (!g_VehicleBaseMgr.FindVehicleById(row.vehicleId)) {
        Remove(row.vehicleId);
        return;
    }
    m_map.UpdateVehicleFromModel(entry);
}

void CMapMonitorFollower::OnRowSelected(int, const MonitorRow& row) {
    if (MapVehicleEntry* entry = EntryOf(row.vehicleId)) m_map.LocateVehicle(entry);
}

void CMapMonitorFollower::Remove(int vehicleId) {
    const auto it = m_entries.find(vehicleId);
    if (it == m_entries.end()) return;
    m_map.RemoveVehicle(it->second);
    m_entries.erase(it);
}
