#pragma once

// The stream frame of the TCP data connections:
//   0 marker "@@@dc" | 5 type byte 0x40 + (type & 0x3F) | 6 length u16 (whole frame, head included) | payload
// Data frames (type 16) carry two more 32-bit words at offsets 8 and 12; their length counts all 16 head bytes.

#include <cstddef>
#include <cstdint>

#include "netcommon/FrameTypes.h"

namespace netcommon {

constexpr char kStreamMarker[] = "@@@dc";
constexpr size_t kStreamMarkerSize = sizeof kStreamMarker - 1;
constexpr size_t kStreamFrameHeadSize = 8;
constexpr size_t kDataFrameHeadSize = 16;
constexpr size_t kStreamFrameMaxLength = 0xFFFF;

class CStreamFrame {
public:
    // Writes the 8-byte head: marker, type byte, length.
    static void Build(uint8_t* out, int type, uint16_t length);
    // Writes a type-16 head for dataLength bytes of data; returns dataLength + 16. The caller keeps
    // dataLength + 16 within 65535.
    static uint32_t BuildData(uint8_t* out, uint32_t dataLength, uint32_t word12, uint32_t word8);
    // The frame type of a type byte: the low 6 bits as a signed field (32..63 read as negative).
    static int TypeOf(uint8_t typeByte);
    // The smallest length a frame of this type can have (16 for data frames, else 8).
    static size_t MinLength(int type);
    // True when the 5 bytes at p are the marker.
    static bool HasMarker(const uint8_t* p);
};

}  // namespace netcommon
