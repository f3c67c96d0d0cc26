/*
 * Hands out vehicle slots and finds them by key: an insertion takes a freed slot first, then the
 * next one not yet handed out, and adds a block when neither is left.
 */
#include "VehicleStore.h"

#include <memory>

namespace cartola {

CVehicleStore::~CVehicleStore() {
    EndBlocks();
}

void CVehicleStore::EndBlocks() {
    // Runs destructors only, on free and not yet used slots too, since each block was constructed
    // whole.
    for (MapVehicle* block : m_blocks) std::destroy_n(block, kBlock);
}

MapVehicle* CVehicleStore::Insert(void* key) {
    if (key == nullptr || m_index.count(key) != 0) return nullptr;
    MapVehicle* vehicle = nullptr;
    if (!m_free.empty()) {
        vehicle = m_free.back();
        m_free.pop_back();
    } else {
        // With one block and 256 slots handed out, 256 == 1 * 256, so a second block is made.
        if (m_nSlots == m_blocks.size() * kBlock) {
            auto* block = static_cast<MapVehicle*>(m_memory.allocate(sizeof(MapVehicle) * kBlock, alignof(MapVehicle)));
            std::uninitialized_default_construct_n(block, kBlock);
            m_blocks.push_back(block);
        }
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
        // The last vehicle went: a fleet's slots and look-up room go too, whole.
        EndBlocks();
        // Swapping with empty containers gives the old buffers back before Release; clear() could
        // keep storage that Release takes away.
        decltype(m_blocks)(&m_memory).swap(m_blocks);
        decltype(m_free)(&m_memory).swap(m_free);
        decltype(m_index)(&m_memory).swap(m_index);
        m_nSlots = 0;
        m_memory.Release();
    }
    return true;
}

MapVehicle* CVehicleStore::Find(void* key) const {
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : it->second;
}

}  // namespace cartola
