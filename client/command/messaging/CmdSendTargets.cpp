#include "command/messaging/EraseRows.h"
#include "command/messaging/CmdSendTargets.h"

#include <algorithm>

#include "command/messaging/TargetVehicles.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

bool CCmdSendTargets::AddVehicle(int32_t vehicleId, int choice) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return false;
    std::shared_ptr<CDevBase> device;
    switch (choice) {
        case 0:
            device = vehicle->FindDeviceNotOfKind6();
            break;
        case 1:
            device = vehicle->FindDeviceOfKind6();
            break;
        case 2:
            device = vehicle->GetMainDevice();
            break;
        default:
            return false;
    }
    if (!device || !device->HasFeatureBit3()) return false;
    const int32_t deviceId = device->GetId();
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.deviceId == deviceId; }))
        return false;
    m_rows.push_back({deviceId, vehicleId, vehicle->GetDisplayName(), vehicle->GetIconType()});
    return true;
}

void CCmdSendTargets::AddTargets(int kind, int32_t value, int choice) {
    if (kind == targetvehicles::kVehicle) {
        AddVehicle(value, choice);
        return;
    }
    for (const int32_t id : targetvehicles::Collect(kind, value)) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        if (vehicle) AddVehicle(id, vehicle->HasDeviceOfKind6() ? 1 : 2);
    }
}

std::vector<int32_t> CCmdSendTargets::DeviceIds() const {
    std::vector<int32_t> ids;
    for (const Row& row : m_rows) ids.push_back(row.deviceId);
    return ids;
}

void CCmdSendTargets::DeleteRows(std::vector<int> rows) {
    EraseRows(m_rows, std::move(rows));
}
