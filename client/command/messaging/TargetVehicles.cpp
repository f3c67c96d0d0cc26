#include "command/messaging/TargetVehicles.h"

#include <set>
#include <string>

#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace targetvehicles {

std::vector<int32_t> Collect(int kind, int32_t value, uint32_t onlineBits, uint32_t typeBits) {
    std::vector<int32_t> ids;
    std::set<std::string> idnos;
    switch (kind) {
        case kEveryVehicle:
            g_VehicleBaseMgr.CollectVehicles(idnos, onlineBits, typeBits);
            break;
        case kGroup: {
            model::DevListGroup group;
            GroupRecordMap ancestors;
            GroupRecordMap subTree;
            if (!g_VehicleBaseMgr.GetGroupTree(value, group, ancestors, subTree)) return ids;
            std::set<int32_t> groupIds;
            for (const auto& [id, record] : subTree) groupIds.insert(id);
            g_VehicleBaseMgr.CollectVehiclesOfGroups(value, groupIds, idnos, onlineBits, typeBits);
            break;
        }
        case kVehicle:
            ids.push_back(value);
            return ids;
        default:
            return ids;
    }
    for (const std::string& idno : idnos)
        if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno)) ids.push_back(vehicle->GetId());
    return ids;
}

}  // namespace targetvehicles
