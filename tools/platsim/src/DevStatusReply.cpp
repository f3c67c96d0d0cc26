#include "DevStatusReply.h"

#include "netcommon/Wire.h"

namespace platsim {

using namespace netcommon;

namespace {

// Field offsets of the block.
constexpr size_t kFirmware = 0;
constexpr size_t kDiskNames = 64;
constexpr size_t kTextSize = 64;
constexpr size_t kDevType = 128;
constexpr size_t kDiskCount = 132;
constexpr size_t kChannelCount = 133;
constexpr size_t kModem = 172;
constexpr size_t kModemType = 176;
constexpr size_t kModemAddress = 184;
constexpr size_t kWifi = 216;
constexpr size_t kWifiAddress = 256;
constexpr size_t kAddressSize = 32;
constexpr size_t kDiskSizes = 288;
constexpr size_t kMaskB = 352;
constexpr size_t kMaskA = 356;
constexpr size_t kTransfers = 360;
static_assert(kTransfers + 4 + 16 == kDevStatusReplySize);

}  // namespace

std::string FirmwareText(const Device& device) {
    return "MDVR-" + std::to_string(device.type) + " V3.1.8 20240612";
}

std::optional<std::vector<uint8_t>> BuildDevStatusReply(const CFleet& fleet, const std::string& devIdno) {
    std::vector<uint8_t> out(kDevStatusReplySize, 0);
    size_t index = 0;
    for (const Vehicle& vehicle : fleet.vehicles) {
        for (const Device& device : vehicle.devices) {
            if (device.idno != devIdno) {
                ++index;
                continue;
            }
            uint8_t* r = out.data();
            WriteText(r + kFirmware, kTextSize, FirmwareText(device), kTextSize - 1);
            // Devices with cameras carry a hard disk beside the SD card; the others only the card.
            const bool video = !device.channels.empty();
            const int disks = video ? 2 : 1;
            WriteText(r + kDiskNames, kTextSize, video ? "SD|HDD" : "SD", kTextSize - 1);
            WriteU16(r + kDevType, video ? 1 : 2);
            r[kDiskCount] = static_cast<uint8_t>(disks);
            r[kChannelCount] = static_cast<uint8_t>(device.channels.size());
            // Every module type in turn over the fleet, so each text can be seen.
            WriteU32(r + kModem, 1);
            WriteU32(r + kModemType, static_cast<uint32_t>(index % 6));
            WriteText(r + kModemAddress, kAddressSize, "10.64.0." + std::to_string(10 + index % 240), kAddressSize - 1);
            const bool wifi = index % 2 == 0;
            WriteU32(r + kWifi, wifi ? 1 : 0);
            if (wifi)
                WriteText(r + kWifiAddress, kAddressSize, "192.168.8." + std::to_string(20 + index % 200),
                          kAddressSize - 1);
            // Sizes in hundredths of a gigabyte: the whole disk, then what is free on it.
            const uint32_t total[2] = {12800, 100000};
            const uint32_t free[2] = {4150 + static_cast<uint32_t>(index) * 100 % 8000, 62575};
            for (int d = 0; d < disks; ++d) {
                WriteU32(r + kDiskSizes + 8 * d, total[d]);
                WriteU32(r + kDiskSizes + 8 * d + 4, free[d]);
            }
            // Channel states: every channel records (mask A); the even ones also see a signal (mask B).
            const uint32_t all = device.channels.size() >= 32 ? 0xFFFFFFFFu : (1u << device.channels.size()) - 1;
            WriteU32(r + kMaskA, all);
            WriteU32(r + kMaskB, all & 0x55555555u);
            WriteU32(r + kTransfers, static_cast<uint32_t>(3 + index % 5));
            return out;
        }
    }
    return std::nullopt;
}

}  // namespace platsim
