/*
 * Reads and writes little-endian fields in raw byte records, and builds the packed time and the
 * GPS record on top. Numbers are put together byte by byte, so neither the host's byte order nor
 * alignment matters. A numeric read outside the span gives 0 and a write outside it is dropped,
 * both without any report to the caller.
 */
#include "model/ModelRecords.h"

#include <algorithm>

namespace model {

namespace {
// Subtracts instead of testing offset + width, which could wrap around; the first test keeps the
// subtraction from going below zero. Size 10, offset 8, width 4 fails because 4 > 2.
bool Fits(size_t size, size_t offset, size_t width) {
    return offset <= size && width <= size - offset;
}
}  // namespace

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset) {
    if (!Fits(bytes.size(), offset, 4)) return 0;
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

int32_t ReadI32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<int32_t>(ReadU32(bytes, offset));
}

int16_t ReadI16(std::span<const uint8_t> bytes, size_t offset) {
    if (!Fits(bytes.size(), offset, 2)) return 0;
    // Joined as unsigned first, then reinterpreted: bytes FE FF make 0xFFFE, which is -2.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    if (!Fits(bytes.size(), offset, 4)) return;
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteI32(std::span<uint8_t> bytes, size_t offset, int32_t value) {
    WriteU32(bytes, offset, static_cast<uint32_t>(value));
}

void WriteI16(std::span<uint8_t> bytes, size_t offset, int16_t value) {
    if (!Fits(bytes.size(), offset, 2)) return;
    const auto v = static_cast<uint16_t>(value);
    bytes[offset] = static_cast<uint8_t>(v & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// Unlike the numeric reads, a field running past the end is shortened, not refused. Text ends at
// the first zero byte or, without one, at the full width. The view points into the caller's bytes
// and must not outlive them.
std::string_view ReadText(std::span<const uint8_t> bytes, size_t offset, size_t width) {
    if (offset >= bytes.size()) return {};
    width = std::min(width, bytes.size() - offset);
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    const auto* nul = static_cast<const char*>(std::memchr(begin, 0, width));
    return std::string_view(begin, nul ? static_cast<size_t>(nul - begin) : width);
}

// The whole field must fit, or nothing is written. Longer text is cut and shorter text is padded
// with zeros, so no old bytes remain: "ab" in width 4 gives a, b, 0, 0. Text that fills the width
// gets no terminator, which ReadText accepts.
void WriteText(std::span<uint8_t> bytes, size_t offset, size_t width, std::string_view text) {
    if (!Fits(bytes.size(), offset, width)) return;
    const size_t n = std::min(width, text.size());
    // An empty view may carry a null pointer, which memcpy must not be given.
    if (n > 0) std::memcpy(bytes.data() + offset, text.data(), n);
    std::memset(bytes.data() + offset + n, 0, width - n);
}

// From the lowest bit up: 6 bits of years since 2000, 4 of month, 5 of day, 5 of hour, 6 of
// minute, 6 of second. 0x794514D8 is 2024-03-05 10:20:30. Ranges are not checked, so a month of 0
// or 15 comes through as it is.
PackedTime PackedTime::Decode(uint32_t packed) {
    PackedTime t;
    t.year = 2000 + (packed & 0x3F);
    t.month = (packed >> 6) & 0x0F;
    t.day = (packed >> 10) & 0x1F;
    t.hour = (packed >> 15) & 0x1F;
    t.minute = (packed >> 20) & 0x3F;
    t.second = (packed >> 26) & 0x3F;
    return t;
}

uint32_t PackedTime::Encode() const {
    // The masks stop an oversized field from spilling into its neighbours. Years 2000 to 2063
    // survive; 2064 wraps to 2000.
    return ((year - 2000) & 0x3F) | ((month & 0x0F) << 6) | ((day & 0x1F) << 10) | ((hour & 0x1F) << 15) |
           ((minute & 0x3F) << 20) | ((second & 0x3F) << 26);
}

bool PackedTime::HasTime(uint32_t packed) {
    // Only year and month are tested, so a stamp from the year 2000 counts as no time.
    return (packed & 0x3F) != 0 && ((packed >> 6) & 0x0F) != 0;
}

// The seconds sit in the highest bits, so comparing the raw words would order by second first.
// Decoding lets the year decide, then each smaller unit.
int PackedTime::Compare(uint32_t a, uint32_t b) {
    const PackedTime x = Decode(a);
    const PackedTime y = Decode(b);
    const uint32_t fx[] = {x.year, x.month, x.day, x.hour, x.minute, x.second};
    const uint32_t fy[] = {y.year, y.month, y.day, y.hour, y.minute, y.second};
    for (size_t i = 0; i < 6; ++i) {
        if (fx[i] != fy[i]) return fx[i] > fy[i] ? 1 : -1;
    }
    return 0;
}

std::optional<GpsRecord> GpsRecord::Read(std::span<const uint8_t> in) {
    // Checked once for the whole record, which also covers the memcpy below; bytes beyond the
    // record size are ignored.
    if (in.size() < kGpsRecordSize) return std::nullopt;
    GpsRecord g;
    g.time = ReadU32(in, gps::kTime);
    g.speedWord = ReadU32(in, gps::kSpeedWord);
    g.mileage = ReadU32(in, gps::kMileage);
    g.headingWord = ReadU32(in, gps::kHeadingWord);
    g.status1 = ReadU32(in, gps::kStatus1);
    g.status2 = ReadU32(in, gps::kStatus2);
    g.status3 = ReadU32(in, gps::kStatus3);
    g.coordKind = ReadI32(in, gps::kCoordKind);
    for (size_t i = 0; i < 4; ++i) g.temperatures[i] = ReadI16(in, gps::kTemperatures + 2 * i);
    g.longitude = ReadI32(in, gps::kLongitude);
    g.latitude = ReadI32(in, gps::kLatitude);
    g.reserved48 = ReadU32(in, gps::kReserved48);
    g.stateDuration = ReadI32(in, gps::kStateDuration);
    std::memcpy(g.reserved56.data(), in.data() + gps::kReserved56, gps::kReserved56Size);
    return g;
}

void GpsRecord::Write(std::span<uint8_t> out) const {
    if (out.size() < kGpsRecordSize) return;
    WriteU32(out, gps::kTime, time);
    WriteU32(out, gps::kSpeedWord, speedWord);
    WriteU32(out, gps::kMileage, mileage);
    WriteU32(out, gps::kHeadingWord, headingWord);
    WriteU32(out, gps::kStatus1, status1);
    WriteU32(out, gps::kStatus2, status2);
    WriteU32(out, gps::kStatus3, status3);
    WriteI32(out, gps::kCoordKind, coordKind);
    for (size_t i = 0; i < 4; ++i) WriteI16(out, gps::kTemperatures + 2 * i, temperatures[i]);
    WriteI32(out, gps::kLongitude, longitude);
    WriteI32(out, gps::kLatitude, latitude);
    // Reserved parts are written back as read, so a record passing through Read and Write keeps
    // them.
    WriteU32(out, gps::kReserved48, reserved48);
    WriteI32(out, gps::kStateDuration, stateDuration);
    std::memcpy(out.data() + gps::kReserved56, reserved56.data(), gps::kReserved56Size);
}

}  // namespace model
