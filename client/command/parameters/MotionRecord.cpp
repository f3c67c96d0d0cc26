/*
 * Converts the motion record between its bytes and its fields, and turns a rectangle of grid cells
 * into row masks. Values are built byte by byte, so the result does not depend on the host's byte
 * order or alignment.
 */
#include "command/parameters/MotionRecord.h"

#include <algorithm>

namespace {

int32_t ReadI32(const uint8_t* p) {
    // Widening to unsigned first keeps a top byte of 0x80 or more from overflowing a signed shift.
    // Bytes 01 02 00 00 give 1 + 2 x 256 = 513.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteI32(uint8_t* p, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

}  // namespace

std::optional<MotionRecord> MotionRecord::Parse(std::span<const uint8_t> bytes) {
    // Longer input is accepted, and the bytes past the record are ignored.
    if (bytes.size() < kBytes) return std::nullopt;
    MotionRecord record;
    for (int r = 0; r < kRows; ++r) record.rows[static_cast<size_t>(r)] = ReadI32(&bytes[static_cast<size_t>(4 * r)]);
    record.enabled = ReadI32(&bytes[36]);
    record.sensitivity = ReadI32(&bytes[40]);
    return record;
}

std::array<uint8_t, MotionRecord::kBytes> MotionRecord::Serialize() const {
    std::array<uint8_t, kBytes> bytes{};
    for (int r = 0; r < kRows; ++r) WriteI32(&bytes[static_cast<size_t>(4 * r)], rows[static_cast<size_t>(r)]);
    WriteI32(&bytes[36], enabled);
    WriteI32(&bytes[40], sensitivity);
    return bytes;
}

void MotionRecord::ApplySelection(int firstRow, int lastRow, int firstCol, int lastCol) {
    firstRow = std::clamp(firstRow, 1, 7);
    lastRow = std::clamp(lastRow, 1, 7);
    firstCol = std::clamp(firstCol, 1, 9);
    lastCol = std::clamp(lastCol, 1, 9);
    for (int r = 1; r <= 7; ++r) rows[static_cast<size_t>(r)] = 0;
    // The corners may come in either order. Row 2 with columns 3 to 4 sets bits 7 and 6, so
    // rows[2] becomes 128 + 64 = 192.
    for (int r = std::min(firstRow, lastRow); r <= std::max(firstRow, lastRow); ++r)
        for (int c = std::min(firstCol, lastCol); c <= std::max(firstCol, lastCol); ++c)
            rows[static_cast<size_t>(r)] |= 1 << (10 - c);
}
