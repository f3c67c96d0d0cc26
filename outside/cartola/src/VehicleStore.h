#pragma once

// The vehicles of a map by key, kept in blocks of neighbouring slots so a paint walks them in memory order
// (a fleet of thousands is walked on every repaint). A vehicle keeps its address until it is deleted; its slot
// then serves the next insertion. The walk goes by slot. The slots and the look-ups live in the store's own memory,
// which goes back to the system whole once the last vehicle is deleted. The vehicles' texts stay on the heap: in
// memory of their own they had to be copied into a QString at every read.

#include <cstddef>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "MapVehicle.h"
#include "platform/BulkMemory.h"

namespace cartola {

class CVehicleStore {
public:
    CVehicleStore() = default;
    ~CVehicleStore();
    CVehicleStore(const CVehicleStore&) = delete;
    CVehicleStore& operator=(const CVehicleStore&) = delete;

    // A new vehicle of the key (its other fields as a fresh MapVehicle); null for a null key or one held.
    MapVehicle* Insert(void* key);
    bool Erase(void* key);
    MapVehicle* Find(void* key) const;
    size_t size() const { return m_index.size(); }
    // The slots held, in use or free.
    size_t SlotCount() const { return m_blocks.size() * kBlock; }

    // Every vehicle, by slot.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (size_t slot = 0; slot < m_nSlots; ++slot) {
            const MapVehicle& vehicle = At(slot);
            if (vehicle.key != nullptr) visit(vehicle);
        }
    }

private:
    static constexpr size_t kBlock = 256;
    MapVehicle& At(size_t slot) const { return m_blocks[slot / kBlock][slot % kBlock]; }
    // Ends every slot's vehicle; the blocks go with the memory.
    void EndBlocks();

    platform::CBulkMemory m_memory;
    std::pmr::vector<MapVehicle*> m_blocks{&m_memory};               // kBlock slots each
    size_t m_nSlots = 0;                                             // slots handed out so far
    std::pmr::vector<MapVehicle*> m_free{&m_memory};                 // slots of deleted vehicles
    std::pmr::unordered_map<void*, MapVehicle*> m_index{&m_memory};  // key -> its vehicle
};

}  // namespace cartola
