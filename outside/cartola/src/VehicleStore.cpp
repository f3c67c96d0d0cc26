#include "VehicleStore.h"

namespace cartola {

MapVehicle* CVehicleStore::Insert(void* key) {
    if (key == nullptr || m_index.count(key) != 0) return nullptr;
    MapVehicle* vehicle = nullptr;
    if (!m_free.empty()) {
        vehicle = m_free.back();
        m_free.pop_back();
    } else {
        if (m_nSlots == m_blocks.size() * kBlock) m_blocks.push_back(std::make_unique<MapVehicle[]>(kBlock));
        vehicle = &At(m_nSlots++);
    }
    vehicle->key = key;
    m_index.emplace(key, vehicle);
    return vehicle;
}

bool CVehicleStore::Erase(void* key) {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    *it->second = MapVehicle{};
    m_free.push_back(it->second);
    m_index.erase(it);
    if (m_index.empty()) {
        // The last vehicle went: a fleet's slots and look-up room go too.
        std::vector<std::unique_ptr<MapVehicle[]>>().swap(m_blocks);
        std::vector<MapVehicle*>().swap(m_free);
        std::unordered_map<void*, MapVehicle*>().swap(m_index);
        m_nSlots = 0;
    }
    return true;
}

MapVehicle* CVehicleStore::Find(void* key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}

}  // namespace cartola
