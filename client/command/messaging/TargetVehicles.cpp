#include "command/messaging/TargetVehicles.h"

#include <algorithm>
#include <set>

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace targetvehicles {

std::vector<int32_t> Collect(int kind, int32_t value, uint32_t onlineBits, uint32_t typeBits, size_t limit) {
    std::vector<int32_t> ids;
    std::set<int32_t> groupIds;
    switch (kind) {
        case kEveryVehicle:
            break;
        case kGroup: {
            model::DevListGroup group;
            GroupRecordMap ancestors;
            GroupRecordMap subTree;
            if (!g_VehicleBaseMgr.GetGroupTree(value, group, ancestors, subTree)) return ids;
            groupIds.insert(value);
            for (const auto& [id, record] : subTree) groupIds.insert(id);
            break;
        }
        case kVehicle:
            ids.push_back(value);
            return ids;
        default:
            return ids;
    }
    // The registry's list is in IDNO order: a fleet is chosen in one walk, without a look-up a vehicle.
    const auto vehicles = g_VehicleBaseMgr.CopyVehicleList();
    ids.reserve(std::min(limit, vehicles.size()));
    for (const auto& vehicle : vehicles) {
        if (ids.size() >= limit) break;
        if (kind == kGroup && groupIds.count(vehicle->GetGroupId()) == 0) continue;
        if (CVehicleBaseMgr::MatchesFilter(*vehicle, onlineBits, typeBits)) ids.push_back(vehicle->GetId());
    }
    return ids;
}

}  // namespace targetvehicles
