#pragma once

// The 108-byte network-flow record of a device (read by 6/38, written by 6/40), little-endian. The client
// interprets the settings (0-31) and the two usage figures (64, 68); bytes 32-63 and 72-107 belong to the
// device and go back exactly as the last read returned them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct NetFlowRecord {
    static constexpr size_t kBytes = 108;
    static constexpr size_t kOpaqueABytes = 32;  // offset 32
    static constexpr size_t kOpaqueBBytes = 36;  // offset 72

    int32_t monitorOn = 0;      // 0 off, 1 on
    int32_t dayRemindOn = 0;    // daily reminder
    int32_t monthRemindOn = 0;  // monthly reminder
    float dayLimitMB = 0;       // daily limit
    float monthLimitMB = 0;     // monthly package limit
    int32_t dayRemindPercent = 0;
    int32_t monthRemindPercent = 0;
    int32_t settlementDay = 0;  // day of the month
    std::array<uint8_t, kOpaqueABytes> opaqueA{};
    float usedTodayMB = 0;
    float usedMonthMB = 0;
    std::array<uint8_t, kOpaqueBBytes> opaqueB{};

    // None for fewer than 108 bytes.
    static std::optional<NetFlowRecord> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kBytes> Serialize() const;
};
static_assert(NetFlowRecord::kBytes == 32 + NetFlowRecord::kOpaqueABytes + 8 + NetFlowRecord::kOpaqueBBytes);
