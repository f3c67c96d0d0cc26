#pragma once

// The device-status answer (command 2/11): a 380-byte block a device reports about itself (firmware, disks,
// channels, 3G and Wi-Fi modules), built here from the fleet's description of the device.

#include <cstdint>
#include <string>
#include <vector>

#include "Fleet.h"

namespace platsim {

constexpr size_t kDevStatusReplySize = 380;

// The block for the device with this IDNO; zeros (as a device that reports nothing) when the fleet has none.
std::vector<uint8_t> BuildDevStatusReply(const CFleet& fleet, const std::string& devIdno);

// The firmware text the block reports for a device, made from its type.
std::string FirmwareText(const Device& device);

}  // namespace platsim
