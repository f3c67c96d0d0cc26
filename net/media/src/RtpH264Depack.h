#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "netcommon/FrameTypes.h"

namespace streamora {

// Turns the RTP packets of one H.264 track (RFC 6184: single units, STAP-A aggregates, FU-A fragments) into
// whole frames with 00 00 00 01 start codes. A frame is an access unit: it ends at a packet with the marker
// bit, or when a packet with another RTP time stamp begins. It is typed by its first slice unit (IDR: key
// frame, other slice: other frame, FrameTypes.h); units without a slice (parameter sets, SEI) are kept and put in front
// of the next frame, access-unit delimiters are dropped, and a key frame without parameter sets of its own gets the
// last ones seen (in band or from the SDP's sprop-parameter-sets).
//
// After a reset and after a lost packet (sequence gap), frames are dropped until a key frame whose parameter
// sets are known. The stamp of a frame is the two little-endian words at packet bytes 4-7 (low) and 8-11
// (high), which is how the platform's devices carry their 64-bit stamps.
//
// Not thread-safe: one connection's receive path uses it.
class CRtpH264Depack {
public:
    // Largest frame kept; a bigger one is dropped and the depacketizer waits for the next key frame.
    static constexpr size_t kMaxFrameBytes = 0x200000;

    using FrameSink = std::function<void(const uint8_t* pData, size_t nLength, int nFrameType, uint32_t nStampLow,
                                         uint32_t nStampHigh)>;

    explicit CRtpH264Depack(uint8_t nPayloadType = 96);

    void SetPayloadType(uint8_t nPayloadType) { m_nPayloadType = nPayloadType; }
    uint8_t PayloadType() const { return m_nPayloadType; }
    // Parameter sets given out of band (units without start codes, e.g. from sprop-parameter-sets).
    void SetParameterSets(const std::vector<std::vector<uint8_t>>& units);
    // Servers that speak standard RTSP carry a 32-bit big-endian media clock at bytes 4-7 and their SSRC at 8-11:
    // with a clock rate set, stamps are the milliseconds since the first packet instead (0 restores the
    // platform's convention).
    void SetStandardClock(uint32_t nClockRate);
    // Forgets every partial frame and waits for the next key frame; known parameter sets stay.
    void Reset();

    // One RTP packet (header included). Whole frames go to the sink before it returns.
    void Input(const uint8_t* pPacket, size_t nLength, const FrameSink& sink);

    // Frames dropped so far because of a gap, a size limit or missing parameter sets.
    uint64_t DroppedFrames() const { return m_nDropped; }

private:
    void AddUnit(const uint8_t* pUnit, size_t nLength);
    void FinishFrame(const FrameSink& sink);
    void DropPartial();
    void NoteParameterSet(const uint8_t* pUnit, size_t nLength);

    uint8_t m_nPayloadType;
    bool m_bHaveSeq = false;
    uint16_t m_nLastSeq = 0;
    bool m_bNeedSync = true;
    bool m_bCorrupt = false;  // the frame being built lost a piece

    // The frame being built: its units (each with start code), the stamp of its last packet.
    std::vector<uint8_t> m_frame;
    bool m_bFrameStarted = false;
    uint8_t m_frameStampRaw[8] = {};
    uint32_t m_nStampLow = 0;
    uint32_t m_nStampHigh = 0;
    // Units without a slice from earlier frames, put in front of the next one.
    std::vector<uint8_t> m_prefix;

    // A FU-A unit being rebuilt.
    std::vector<uint8_t> m_fu;
    bool m_bInFu = false;

    // The last parameter sets seen (without start codes).
    std::vector<uint8_t> m_sps;
    std::vector<uint8_t> m_pps;

    uint64_t m_nDropped = 0;

    // Standard stamps: clock rate (0: platform convention), first and last clock value, unwrapped ticks.
    uint32_t m_nClockRate = 0;
    bool m_bHaveClock = false;
    uint32_t m_nLastClock = 0;
    uint64_t m_nClockTicks = 0;
};

}  // namespace streamora
