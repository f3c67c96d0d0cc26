#pragma once

// The 44-byte motion-detection record a device reads and takes: nine rows of the cell mask (row r at offset
// 4 x r; rows 0 and 8 are the device's own and never set here), enabled (1 on, 0 off) and sensitivity (0 to 2),
// all little-endian 32-bit values. Inside a row, column c (1..9) of the grid is bit 10 - c.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct MotionRecord {
    static constexpr size_t kBytes = 44;
    static constexpr int kRows = 9;
    std::array<int32_t, kRows> rows{};
    int32_t enabled = 0;
    int32_t sensitivity = 0;

    // None for fewer than 44 bytes.
    static std::optional<MotionRecord> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kBytes> Serialize() const;

    // The selected block of cells (rows first..last in 1..7, columns first..last in 1..9) replaces rows 1..7.
    void ApplySelection(int firstRow, int lastRow, int firstCol, int lastCol);
    // Clear: all nine rows zero.
    void ClearMask() { rows.fill(0); }
};
static_assert(MotionRecord::kBytes == 4 * (MotionRecord::kRows + 2));
