#pragma once

// The file that remembers what a live cell shows: "real_%d_%d" of the grid's view number and the cell number
// (index + 1) in the per-user Preview folder, no extension; 12 bytes, little-endian.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

struct CellSourceRecord {
    static constexpr size_t kSize = 12;

    int32_t nVehicleId = 0;   // offset 0
    int32_t nChannel = 0;     // offset 4, 0-based
    int32_t nMainStream = 0;  // offset 8, the main-stream flag

    std::array<uint8_t, kSize> ToBytes() const;
    // Null for fewer than 12 bytes.
    static std::optional<CellSourceRecord> Parse(std::span<const uint8_t> bytes);
    // "real_<view>_<cell index + 1>".
    static QString FileName(int nViewNumber, int nCellIndex);
};
static_assert(CellSourceRecord::kSize == 12);
