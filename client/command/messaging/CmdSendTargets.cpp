/*
 * Builds the list of devices a text is sent to, at most one row per device. Single vehicles and
 * whole groups both end in Add, which resolves the vehicle, picks a device, checks it and appends
 * the row. The set of listed device ids is rebuilt from the rows for each call, so rows changed
 * through Rows() are taken into account.
 */
#include "command/messaging/CmdSendTargets.h"

#include "command/messaging/EraseRows.h"
#include "command/messaging/TargetVehicles.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

std::shared_ptr<CDevBase> ChosenDevice(const CVehicleBase& vehicle, int choice) {
    switch (choice) {
        case 0:
            return vehicle.FindDeviceNotOfKind6();
        case 1:
            return vehicle.FindDeviceOfKind6();
        case 2:
            return vehicle.GetMainDevice();
        default:
            return nullptr;
    }
}

}  // namespace

bool CCmdSendTargets::AddVehicle(int32_t vehicleId, int choice) {
    // Add reads a negative choice as "pick the device by vehicle", so it is refused for callers
    // from outside.
    if (choice < 0) return false;
    auto listed = targetvehicles::Listed(m_rows, 1, [](const Row& row) { return row.deviceId; });
    return Add(vehicleId, choice, listed);
}

bool CCmdSendTargets::Add(int32_t vehicleId, int choice, std::unordered_set<int32_t>& listed) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return false;
    if (choice < 0) choice = vehicle->HasDeviceOfKind6() ? 1 : 2;
    const auto device = ChosenDevice(*vehicle, choice);
    if (!device || !device->HasFeatureBit3()) return false;
    const int32_t deviceId = device->GetId();
    // The id enters the set only after the device has passed its checks. Uniqueness goes by
    // device, so a second vehicle with the same device gets no row.
    if (!listed.insert(deviceId).second) return false;
    m_rows.push_back({deviceId, vehicleId, vehicle->GetDisplayName(), vehicle->GetIconType()});
    return true;
}

void CCmdSendTargets::AddTargets(int kind, int32_t value, int choice) {
    if (kind == targetvehicles::kVehicle) {
        AddVehicle(value, choice);
        return;
    }
    const std::vector<int32_t> ids = targetvehicles::Collect(kind, value);
    auto listed = targetvehicles::Listed(m_rows, ids.size(), [](const Row& row) { return row.deviceId; });
    // One set serves the whole loop, which avoids rescanning the rows for each vehicle. The
    // caller's choice is not used on this path.
    for (const int32_t id : ids) Add(id, -1, listed);
}

std::vector<int32_t> CCmdSendTargets::DeviceIds() const {
    std::vector<int32_t> ids;
    ids.reserve(m_rows.size());
    for (const Row& row : m_rows) ids.push_back(row.deviceId);
    return ids;
}

void CCmdSendTargets::DeleteRows(std::vector<int> rows) {
    EraseRows(m_rows, rows);
}
