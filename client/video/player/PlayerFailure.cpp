/*
 * Turns a player's failure code into one line of text, using the names registered for the player's
 * current source.
 */
#include "video/player/PlayerFailure.h"

#include "foundation/Language.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "video/player/PVPlay.h"

std::optional<QString> MakePlayerFailureText(CPVPlay& player, int nCode) {
    int vehicleId = 0;
    int channel = 0;
    if (player.GetSource(&vehicleId, &channel) == 0) return std::nullopt;
    const std::shared_ptr<CVehicleBase> vehicle = g_VehicleBaseMgr.FindVehicleById(vehicleId);
    if (!vehicle) return std::nullopt;
    const DevicePtr device = vehicle->FindDeviceOfChannel(channel);
    const QString deviceName = device ? device->GetVehicleName() : vehicle->GetDisplayName();
    const QString reason = CLanguage::Text(nCode == -2 ? 16004 : 16033);
    // One arg call fills all three places, so a "%1" inside a device or channel name is not
    // replaced in turn.
    return QStringLiteral("%1(%2):%3").arg(deviceName, vehicle->GetChannelName(channel), reason);
}
