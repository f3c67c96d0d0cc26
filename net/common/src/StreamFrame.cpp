/*
 * Writes and examines the heads of stream frames: a 5-byte marker, a type byte and a 16-bit
 * length, followed in data frames by two 32-bit words.
 */
#include "netcommon/StreamFrame.h"

#include <cstring>

#include "netcommon/Wire.h"

namespace netcommon {

static_assert(kStreamMarkerSize == 5);
static_assert(kStreamFrameHeadSize == 8 && kDataFrameHeadSize == 16);

void CStreamFrame::Build(uint8_t* out, int type, uint16_t length) {
    std::memcpy(out, kStreamMarker, kStreamMarkerSize);
    out[5] = static_cast<uint8_t>(0x40 + (type & 0x3F));
    WriteU16(out + 6, length);
}

// The length includes the 16-byte head, so 100 data bytes give 116. Its field has 16 bits, which
// limits dataLength to 65519.
uint32_t CStreamFrame::BuildData(uint8_t* out, uint32_t dataLength, uint32_t word12, uint32_t word8) {
    const uint32_t length = dataLength + kDataFrameHeadSize;
    Build(out, kFrameData, static_cast<uint16_t>(length));
    WriteU32(out + 8, word8);
    WriteU32(out + 12, word12);
    return length;
}

// Undoes the packing in Build by sign-extending six bits: type -1 is stored as 0x7F, its low bits
// are 63, and 63 - 64 gives -1 again. Types from -32 to 31 survive the round trip.
int CStreamFrame::TypeOf(uint8_t typeByte) {
    const int low = typeByte & 0x3F;
    return (low & 0x20) != 0 ? low - 64 : low;
}

size_t CStreamFrame::MinLength(int type) {
    return type == kFrameData ? kDataFrameHeadSize : kStreamFrameHeadSize;
}

bool CStreamFrame::HasMarker(const uint8_t* p) {
    return std::memcmp(p, kStreamMarker, kStreamMarkerSize) == 0;
}

}  // namespace netcommon
