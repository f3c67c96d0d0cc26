#pragma once

// The device-status answer (command 2/11): a 380-byte block a device reports about itself (firmware, disks,
// channels, 3G and Wi-Fi modules), built here from the fleet's description of the device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Fleet.h"

namespace platsim {

constexpr size_t kDevStatusReplySize = 380;

// The block for the device with this IDNO; nothing when the fleet has no such device.
std::optional<std::vector<uint8_t>> BuildDevStatusReply(const CFleet& fleet, const std::string& devIdno);

// The firmware text the block reports for a device, made from its type.
std::string FirmwareText(const Device& device);

}  // namespace platsim
