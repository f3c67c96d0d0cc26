#include "map/MapMonitorFollower.h"

#include "map/DlgPaneMap.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

CMapMonitorFollower::CMapMonitorFollower(CMonitorList& list, CDlgPaneMap& map)
    : m_list(&list), m_map(map), m_clock([] { return std::chrono::steady_clock::now(); }) {
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    QObject::connect(&m_nextSlice, &QTimer::timeout, [this] { PlacePending(); });
    m_list->AddObserver(this);
    if (m_list->GetRowCount() > 0) OnRowsAdded(0, m_list->GetRowCount());
}

CMapMonitorFollower::~CMapMonitorFollower() {
    if (m_list != nullptr) m_list->RemoveObserver(this);
    for (auto& [id, entry] : m_entries) m_map.RemoveVehicle(entry);
}

void CMapMonitorFollower::Detach() {
    m_list = nullptr;
    m_pending.clear();
    m_nextSlice.stop();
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

void CMapMonitorFollower::OnRowsAdded(int first, int count) {
    // Rows that come while others wait for their slice wait behind them: the list's own slice is not held up.
    const bool waiting = IsPlacing();
    for (int index = first; index < first + count; ++index) {
        const MonitorRow& row = m_list->Row(index);
        if (row.tracked) m_pending.push_back(row.vehicleId);
    }
    if (!waiting) PlacePending();
}

void CMapMonitorFollower::PlacePending() {
    const auto start = m_clock();
    while (!m_pending.empty() && m_list != nullptr) {
        const int index = m_list->FindRow(m_pending.front());
        m_pending.pop_front();
        // A row that left or was untracked meanwhile has nothing to place.
        // A row without its first record yet is placed when it takes it (OnRowUpdated).
        if (index >= 0 && m_list->Row(index).tracked) Add(m_list->Row(index), m_list->Row(index).hasData);
        if (!m_pending.empty() && m_clock() - start >= std::chrono::milliseconds(kPlaceSliceMs)) {
            m_nextSlice.start();
            return;
        }
    }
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

void CMapMonitorFollower::OnRowsRemoved(const std::vector<RemovedMonitorRow>& rows) {
    for (const RemovedMonitorRow& removed : rows) Remove(removed.row->vehicleId);
    // The last vehicle went: the room of a fleet's entries goes too.
    if (m_entries.empty()) {
        decltype(m_entries)(&m_memory).swap(m_entries);
        m_memory.Release();
        if (!IsPlacing()) std::deque<int>().swap(m_pending);
    }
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
    // A row still waiting for its slice is placed now: the operator asked for it.
    if (row.tracked) Add(row, true);
    if (MapVehicleEntry* entry = EntryOf(row.vehicleId)) m_map.LocateVehicle(entry);
}

void CMapMonitorFollower::Remove(int vehicleId) {
    const auto it = m_entries.find(vehicleId);
    if (it == m_entries.end()) return;
    m_map.RemoveVehicle(it->second);
    m_entries.erase(it);
}
