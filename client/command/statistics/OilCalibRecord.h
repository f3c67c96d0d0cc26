#pragma once

// The fuel-sensor calibration of one vehicle as the server keeps it (1064 bytes, little-endian): vehicle IDNO
// (32), statistics time in seconds (int32), oil volume change in litres (int32), then the resistance (scale)
// values and the oil volumes of the table, each joined by "," into a 512-byte field. Texts are 8-bit in the
// client's code page; every text field keeps a terminating zero, so a list holds at most 511 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct OilCalibRecord {
    static constexpr size_t kBytes = 1064;
    static constexpr size_t kIdnoOffset = 0;
    static constexpr size_t kIdnoSize = 32;
    static constexpr size_t kTimeOffset = 32;
    static constexpr size_t kChangeOffset = 36;
    static constexpr size_t kResistanceOffset = 40;
    static constexpr size_t kVolumeOffset = 552;
    static constexpr size_t kListSize = 512;
    // The longest list a record holds whole.
    static constexpr size_t kMaxListBytes = kListSize - 1;

    std::string idno;
    int32_t statisticsSeconds = 0;
    int32_t volumeChange = 0;
    std::string resistances;  // "100,150,200"
    std::string volumes;      // "10,15,20"

    // None for fewer than 1064 bytes; texts end at their first zero or their field's end.
    static std::optional<OilCalibRecord> Parse(std::span<const uint8_t> bytes);
    // Texts longer than their fields are cut, keeping the terminating zero.
    std::array<uint8_t, kBytes> Serialize() const;
};
static_assert(OilCalibRecord::kVolumeOffset + OilCalibRecord::kListSize == OilCalibRecord::kBytes);
static_assert(OilCalibRecord::kResistanceOffset + OilCalibRecord::kListSize == OilCalibRecord::kVolumeOffset);

// The parts of a list joined by ",": the part after the last comma always counts, even when empty.
std::vector<std::string> SplitCalibList(const std::string& list);
