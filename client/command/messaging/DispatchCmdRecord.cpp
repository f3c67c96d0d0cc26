/*
 * Converts a dispatch command to and from its fixed byte layout. Both directions use the same
 * offsets and assemble integers byte by byte, so the result depends neither on the host's byte
 * order nor on struct padding.
 */
#include "command/messaging/DispatchCmdRecord.h"

#include "platform/CodePage.h"

namespace {

int32_t ReadI32(const uint8_t* p) {
    // Each byte is widened to unsigned first, because shifting a promoted int by 24 could reach
    // its sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

void WriteI32(uint8_t* p, int32_t value) {
    // The unsigned value makes the shifts well defined for negatives: -2 is written as FE FF FF
    // FF.
    const auto u = static_cast<uint32_t>(value);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

}  // namespace

std::array<uint8_t, DispatchCmdRecord::kBytes> DispatchCmdRecord::Serialize() const {
    std::array<uint8_t, kBytes> bytes{};
    platform::CopyAnsiBounded(reinterpret_cast<char*>(bytes.data()), kIdSize, commandId);
    WriteI32(&bytes[kFlagOffset], flag);
    WriteI32(&bytes[kLongitudeOffset], longitude);
    WriteI32(&bytes[kLatitudeOffset], latitude);
    platform::CopyAnsiBounded(reinterpret_cast<char*>(&bytes[kTextOffset]), kTextSize, text);
    return bytes;
}

std::optional<DispatchCmdRecord> DispatchCmdRecord::Parse(std::span<const uint8_t> bytes) {
    // Longer input is accepted and its tail ignored; this check is what keeps the fixed offsets
    // below inside the span.
    if (bytes.size() < kBytes) return std::nullopt;
    DispatchCmdRecord record;
    record.commandId = std::string(platform::FieldText(bytes.data(), kIdSize));
    record.flag = ReadI32(&bytes[kFlagOffset]);
    record.longitude = ReadI32(&bytes[kLongitudeOffset]);
    record.latitude = ReadI32(&bytes[kLatitudeOffset]);
    record.text = std::string(platform::FieldText(&bytes[kTextOffset], kTextSize));
    return record;
}
