#pragma once

// The vehicles of a map by key, kept in blocks of neighbouring slots so a paint walks them in memory order
// (a fleet of thousands is walked on every repaint). A vehicle keeps its address until it is deleted; its slot
// then serves the next insertion. The walk goes by slot. Once the last vehicle is deleted the slots are freed.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "MapVehicle.h"

namespace cartola {

class CVehicleStore {
public:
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

    std::vector<std::unique_ptr<MapVehicle[]>> m_blocks;
    size_t m_nSlots = 0;                             // slots handed out so far
    std::vector<MapVehicle*> m_free;                 // slots of deleted vehicles
    std::unordered_map<void*, MapVehicle*> m_index;  // key -> its vehicle
};

}  // namespace cartola
