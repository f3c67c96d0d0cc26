#pragma once

// The block a device sends about itself on request (LINKARA_MCReadDevStatus): firmware, disks, channels,
// 3G and Wi-Fi modules, read field by field from its 380 little-endian bytes, and the texts the device
// information page shows of it. Texts are 8-bit in the process's code page, each NUL-terminated within its
// field (a field without a NUL ends at the field's end).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <QString>
#include <QStringList>

namespace devtree {

constexpr size_t kDevStatusReplySize = 380;
constexpr int kMaxReplyDisks = 8;

struct DevStatusReply {
    std::string firmware;
    std::string diskNames;  // one name per disk, separated by "|"
    uint16_t devType = 0;   // 1 or 2; other values show no type
    int8_t diskCount = 0;
    int8_t channelCount = 0;
    int32_t modemPresent = 0;
    int32_t modemType = 0;
    std::string modemAddress;
    int32_t wifiPresent = 0;
    std::string wifiAddress;
    struct DiskSizes {
        int32_t first = 0;   // hundredths
        int32_t second = 0;  // hundredths
    };
    std::array<DiskSizes, kMaxReplyDisks> disks{};
    uint32_t channelMaskB = 0;
    uint32_t channelMaskA = 0;
    int32_t transferCount = 0;

    // None when the block is shorter than 380 bytes.
    static std::optional<DevStatusReply> Parse(std::span<const uint8_t> block);
};

// The 3G module's type: 0 "2G", 1 "3G-EVDO", 2 "3G-WCDMA", 3 "TD-SCDMA", 4 "TD-LTE", 5 "FDD"; empty for any
// other value.
QString ModemTypeName(int32_t type);

// One row of the disk list: number from 1, the two sizes as "%.2f" of hundredths, and the disk's name.
struct DiskRow {
    QString number;
    QString first;
    QString second;
    QString name;
};
// The rows of the first diskCount disks (none for 0 or less, at most 8); disk n is named by field n of the
// "|"-separated names (empty when there are fewer fields).
std::vector<DiskRow> DiskRows(const DevStatusReply& reply);

// Whether channel i (0-based) is set in a channel mask: only the low 16 bits count.
bool ChannelBitSet(uint32_t mask, int channel);

}  // namespace devtree
