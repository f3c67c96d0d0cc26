/*
 * Turns a kind and a value into vehicles, either place by place through CChooser or as a finished
 * id list through Collect, which walks a chooser itself. The constructor fixes the vehicle list
 * and the group ids, while group and filter bits are tested in Chosen. A null from Chosen is
 * therefore a gap in the walk, not its end: callers go on up to Count.
 */
#include "command/messaging/TargetVehicles.h"

#include <algorithm>

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace targetvehicles {

// The list starts empty rather than null, because Count reads it even after an early return; an
// unknown group or kind thus counts 0 places.
CChooser::CChooser(int kind, int32_t value, uint32_t onlineBits, uint32_t typeBits)
    : m_kind(kind),
      m_value(value),
      m_onlineBits(onlineBits),
      m_typeBits(typeBits),
      m_vehicles(std::make_shared<const std::vector<std::shared_ptr<CVehicleBase>>>()) {
    switch (kind) {
        case kEveryVehicle:
            break;
        case kGroup: {
            model::DevListGroup group;
            GroupRecordMap ancestors;
            GroupRecordMap subTree;
            if (!g_VehicleBaseMgr.GetGroupTree(value, group, ancestors, subTree)) return;
            m_groupIds.insert(value);
            for (const auto& [id, record] : subTree) m_groupIds.insert(id);
            break;
        }
        default:
            return;
    }
    // The registry's list is in IDNO order: a fleet is chosen in one walk, without a look-up a vehicle.
    m_vehicles = g_VehicleBaseMgr.ShareVehicleList();
}

std::shared_ptr<CVehicleBase> CChooser::Chosen(size_t index) const {
    if (m_kind == kVehicle) return index == 0 ? g_VehicleBaseMgr.FindVehicleById(m_value) : nullptr;
    if (index >= m_vehicles->size()) return nullptr;
    const std::shared_ptr<CVehicleBase>& vehicle = (*m_vehicles)[index];
    if (m_kind == kGroup && m_groupIds.count(vehicle->GetGroupId()) == 0) return nullptr;
    return CVehicleBaseMgr::MatchesFilter(*vehicle, m_onlineBits, m_typeBits) ? vehicle : nullptr;
}

std::vector<int32_t> Collect(int kind, int32_t value, uint32_t onlineBits, uint32_t typeBits, size_t limit) {
    // The one vehicle given is named, not looked up.
    if (kind == kVehicle) return {value};
    const CChooser chooser(kind, value, onlineBits, typeBits);
    std::vector<int32_t> ids;
    // The default limit is the largest size_t, so the smaller of the two is what can really be
    // filled.
    ids.reserve(std::min(limit, chooser.Count()));
    for (size_t i = 0; i < chooser.Count() && ids.size() < limit; ++i) {
        if (const auto vehicle = chooser.Chosen(i)) ids.push_back(vehicle->GetId());
    }
    return ids;
}

}  // namespace targetvehicles
