/*
 * Converts the flow record between its wire bytes and a struct, one byte at a time, so neither the
 * host's byte order nor the buffer's alignment matters. Parse and Serialize use the same offsets
 * and must change together. The two opaque blocks pass through as raw bytes, so a record parsed,
 * edited and serialized again keeps them.
 */
#include "command/statistics/NetFlowRecord.h"

#include <algorithm>
#include <bit>

namespace {

constexpr size_t kUsedToday = 64;
constexpr size_t kUsedMonth = 68;
constexpr size_t kOpaqueA = 32;
constexpr size_t kOpaqueB = 72;

// The bytes are widened before shifting, because a byte promoted to a signed int could be shifted
// into the sign bit. Bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
int32_t Int(const uint8_t* p) {
    return static_cast<int32_t>(U32(p));
}
float Float(const uint8_t* p) {
    // Takes over the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
    return std::bit_cast<float>(U32(p));
}
void PutInt(uint8_t* p, int32_t v) {
    PutU32(p, static_cast<uint32_t>(v));
}
void PutFloat(uint8_t* p, float v) {
    PutU32(p, std::bit_cast<uint32_t>(v));
}

}  // namespace

std::optional<NetFlowRecord> NetFlowRecord::Parse(std::span<const uint8_t> bytes) {
    // A longer buffer is accepted and its tail ignored.
    if (bytes.size() < kBytes) return std::nullopt;
    const uint8_t* p = bytes.data();
    NetFlowRecord r;
    r.monitorOn = Int(p + 0);
    r.dayRemindOn = Int(p + 4);
    r.monthRemindOn = Int(p + 8);
    r.dayLimitMB = Float(p + 12);
    r.monthLimitMB = Float(p + 16);
    r.dayRemindPercent = Int(p + 20);
    r.monthRemindPercent = Int(p + 24);
    r.settlementDay = Int(p + 28);
    std::copy_n(p + kOpaqueA, kOpaqueABytes, r.opaqueA.begin());
    r.usedTodayMB = Float(p + kUsedToday);
    r.usedMonthMB = Float(p + kUsedMonth);
    std::copy_n(p + kOpaqueB, kOpaqueBBytes, r.opaqueB.begin());
    return r;
}

std::array<uint8_t, NetFlowRecord::kBytes> NetFlowRecord::Serialize() const {
    std::array<uint8_t, kBytes> out{};
    uint8_t* p = out.data();
    PutInt(p + 0, monitorOn);
    PutInt(p + 4, dayRemindOn);
    PutInt(p + 8, monthRemindOn);
    PutFloat(p + 12, dayLimitMB);
    PutFloat(p + 16, monthLimitMB);
    PutInt(p + 20, dayRemindPercent);
    PutInt(p + 24, monthRemindPercent);
    PutInt(p + 28, settlementDay);
    std::copy(opaqueA.begin(), opaqueA.end(), p + kOpaqueA);
    PutFloat(p + kUsedToday, usedTodayMB);
    PutFloat(p + kUsedMonth, usedMonthMB);
    std::copy(opaqueB.begin(), opaqueB.end(), p + kOpaqueB);
    return out;
}
