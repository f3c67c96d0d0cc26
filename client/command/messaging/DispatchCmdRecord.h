#pragma once

// The 308-byte dispatch command record that the library sends after the 32-byte device IDNO: command id (40
// bytes, ANSI, zero-filled), the integer 1, longitude and latitude in millionths of a degree, and the text (256
// bytes, ANSI, at most 255 of them, cut at a character boundary). Little-endian, written field by field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct DispatchCmdRecord {
    static constexpr size_t kBytes = 308;
    static constexpr size_t kIdSize = 40;
    static constexpr size_t kFlagOffset = 40;
    static constexpr size_t kLongitudeOffset = 44;
    static constexpr size_t kLatitudeOffset = 48;
    static constexpr size_t kTextOffset = 52;
    static constexpr size_t kTextSize = 256;

    std::string commandId;  // ANSI, at most 39 bytes kept
    int32_t flag = 1;
    int32_t longitude = 0;
    int32_t latitude = 0;
    std::string text;  // ANSI, at most 255 bytes kept

    std::array<uint8_t, kBytes> Serialize() const;
    // None for fewer than 308 bytes.
    static std::optional<DispatchCmdRecord> Parse(std::span<const uint8_t> bytes);
};
static_assert(DispatchCmdRecord::kTextOffset + DispatchCmdRecord::kTextSize == DispatchCmdRecord::kBytes);
