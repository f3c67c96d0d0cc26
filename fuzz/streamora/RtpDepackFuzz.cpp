// RTP packets of an H.264 track through the depacketizer: single units, STAP-A aggregates, FU-A fragments,
// sequence gaps and both stamp conventions. Every frame handed out is a whole Annex B access unit within the
// size limit, typed as a key or other frame.
//
// Input: a control byte (bit 0: the standard clock at 90 kHz; bit 1: parameter sets given out of band; bits
// 2-7: the payload type + 90), then packets of { 16-bit little-endian length, bytes }.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzCheck.h"
#include "RtpH264Depack.h"
#include "netcommon/FrameTypes.h"

using streamora::CRtpH264Depack;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    CRtpH264Depack depack(static_cast<uint8_t>(90 + (control >> 2)));
    if (control & 1) depack.SetStandardClock(90000);
    if (control & 2) depack.SetParameterSets({{0x67, 0x42, 0xC0, 0x1E}, {0x68, 0xCE, 0x3C, 0x80}, {}});
    uint64_t sum = 0;
    const auto sink = [&](const uint8_t* frame, size_t length, int type, uint32_t low, uint32_t high) {
        Check(length >= 5 && length <= CRtpH264Depack::kMaxFrameBytes);
        Check(std::memcmp(frame, "\0\0\0\1", 4) == 0);
        Check(type == kFrameTypeKey || type == kFrameTypeOther);
        sum += frame[length - 1] + low + high;
    };
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        depack.Input(data + at + 2, length, sink);
        at += 2 + length;
        if (length == 1) depack.Reset();
    }
    return sum == 1 && depack.DroppedFrames() == 1 ? 1 : 0;
}
