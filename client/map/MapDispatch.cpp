/*
 * Prepares the dispatch command window through the functions of a host table: the id mode, the
 * position in millionths of a degree and the list of targets. Each function is optional, and a
 * call whose function is not set does nothing. Callers set id mode and position first and finish
 * with ShowWithTargets.
 */
#include "map/MapDispatch.h"

#include "map/search/ResourceSearch.h"
#include "model/DevBase.h"
#include "model/MapLibrary.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "services/DispatchWindowHost.h"

namespace mapdispatch {

namespace {

constexpr double kMillionths = 1000000.0;
// The filter of dispatch targets: online, device type 2, any state.
constexpr uint32_t kOnline = 0x1;
constexpr uint32_t kType2 = 0x100;
constexpr uint32_t kStates = 0x11;

int32_t Millionths(double degrees) {
    // The cast cuts off toward zero and does not round: 22.5431239 becomes 22543123. Even 180
    // degrees, 180000000, fits into 32 bits.
    return static_cast<int32_t>(degrees * kMillionths);
}

}  // namespace

bool IsWindowVisible() {
    const DispatchWindowHost& host = GetDispatchWindowHost();
    return host.isVisible && host.isVisible();
}

void UseNewIds() {
    if (const auto& set = GetDispatchWindowHost().setCommandId) set(QString(), false);
}

void UseGivenId(const QString& id) {
    if (const auto& set = GetDispatchWindowHost().setCommandId) set(id, true);
}

void SetPosition(int32_t longitude, int32_t latitude) {
    if (const auto& set = GetDispatchWindowHost().setPosition) set(longitude, latitude);
}

std::pair<int32_t, int32_t> PositionOfTexts(const QString& longitude, const QString& latitude) {
    return {Millionths(resource::ReadNumber(longitude)), Millionths(resource::ReadNumber(latitude))};
}

std::pair<int32_t, int32_t> ConvertedPosition(const model::GpsRecord& gps) {
    double x = gps.longitude / kMillionths;
    double y = gps.latitude / kMillionths;
    double convertedX = x;
    double convertedY = y;
    // Zero means success. The converted pair is taken only then, so the record's own position
    // stands after a failure.
    if (model::MapConvertGps(1, x, y, 2, &convertedX, &convertedY) == 0) {
        x = convertedX;
        y = convertedY;
    }
    return {Millionths(x), Millionths(y)};
}

bool IsTarget(const CVehicleBase& vehicle) {
    const DevicePtr main = vehicle.GetMainDevice();
    return main && CVMgrDevice::MatchesFilter(*main, kOnline, kType2, kStates);
}

std::vector<Target> TargetsOf(const std::vector<int>& vehicleIds) {
    std::vector<Target> targets;
    for (int id : vehicleIds) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(id);
        // IsTarget has also checked that there is a main device, which the next line dereferences
        // without a test of its own.
        if (!vehicle || !IsTarget(*vehicle)) continue;
        const QString name = vehicle->GetMainDevice()->GetVehicleName();
        // A device without a vehicle name is listed under the vehicle's display name, so that its
        // row is not blank.
        targets.emplace_back(id, name.isEmpty() ? vehicle->GetDisplayName() : name);
    }
    return targets;
}

void ShowWithTargets(const std::vector<Target>& targets) {
    if (const auto& show = GetDispatchWindowHost().showWithTargets) show(targets);
}

}  // namespace mapdispatch
