/*
 * Rebuilds H.264 frames from RTP packets and passes them on as Annex B data. Input checks each
 * packet, collects its units in m_frame and calls FinishFrame at a marker or a changed time stamp.
 * A sequence gap or a damaged frame sets m_bNeedSync, which holds output back until a key frame
 * with a known SPS arrives. Packets must come in sequence order, since nothing here sorts them.
 * The sink runs inside Input.
 */
#include "RtpH264Depack.h"

#include <cstring>

namespace streamora {
namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
constexpr size_t kRtpHeaderSize = 12;

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void AppendUnit(std::vector<uint8_t>& out, const uint8_t* pUnit, size_t nLength) {
    out.insert(out.end(), kStartCode, kStartCode + 4);
    out.insert(out.end(), pUnit, pUnit + nLength);
}

// Walks the units of an Annex B buffer built here (every unit behind a 4-byte start code).
template <typename F>
void ForEachUnit(const std::vector<uint8_t>& buffer, F&& f) {
    // Units of 10 and 5 bytes make a 23-byte buffer and are reported at offsets 4 and 18. A start
    // code with nothing behind it is not reported.
    size_t pos = 0;
    while (pos + 4 < buffer.size()) {
        size_t next = pos + 4;
        while (next + 4 <= buffer.size() &&
               !(buffer[next] == 0 && buffer[next + 1] == 0 && buffer[next + 2] == 0 && buffer[next + 3] == 1))
            ++next;
        if (next + 4 > buffer.size()) next = buffer.size();
        f(buffer.data() + pos + 4, next - pos - 4);
        pos = next;
    }
}

}  // namespace

CRtpH264Depack::CRtpH264Depack(uint8_t nPayloadType) : m_nPayloadType(nPayloadType) {}

void CRtpH264Depack::SetParameterSets(const std::vector<std::vector<uint8_t>>& units) {
    for (const auto& unit : units) NoteParameterSet(unit.data(), unit.size());
}

// With a nonzero rate, stamps become milliseconds counted from the first packet after this call;
// with 0 they are taken unchanged from packet bytes 4 to 11.
void CRtpH264Depack::SetStandardClock(uint32_t nClockRate) {
    m_nClockRate = nClockRate;
    m_bHaveClock = false;
    m_nClockTicks = 0;
}

// The remembered parameter sets and the clock survive, so a key frame without its own sets can
// still restart output.
void CRtpH264Depack::Reset() {
    DropPartial();
    m_prefix.clear();
    m_bHaveSeq = false;
    m_bNeedSync = true;
}

void CRtpH264Depack::DropPartial() {
    m_frame.clear();
    m_bFrameStarted = false;
    m_fu.clear();
    m_bInFu = false;
    m_bCorrupt = false;
}

// The low five bits of the first byte are the unit type: 7 is an SPS, 8 a PPS. The newest of each
// replaces the one before.
void CRtpH264Depack::NoteParameterSet(const uint8_t* pUnit, size_t nLength) {
    if (nLength == 0) return;
    const int nType = pUnit[0] & 0x1F;
    if (nType == 7) m_sps.assign(pUnit, pUnit + nLength);
    if (nType == 8) m_pps.assign(pUnit, pUnit + nLength);
}

void CRtpH264Depack::AddUnit(const uint8_t* pUnit, size_t nLength) {
    if (nLength == 0) return;
    const int nType = pUnit[0] & 0x1F;
    if (nType == 9) return;  // access-unit delimiter: carries nothing a decoder needs here
    NoteParameterSet(pUnit, nLength);
    // The 4 counts the start code. A unit that does not fit spoils the whole frame, which
    // FinishFrame then discards.
    if (m_frame.size() + nLength + 4 > kMaxFrameBytes) {
        m_bCorrupt = true;
        return;
    }
    AppendUnit(m_frame, pUnit, nLength);
}

void CRtpH264Depack::Input(const uint8_t* pPacket, size_t nLength, const FrameSink& sink) {
    if (pPacket == nullptr || nLength <= kRtpHeaderSize) return;
    if ((pPacket[0] & 0xC0) != 0x80) return;
    if ((pPacket[1] & 0x7F) != m_nPayloadType) return;
    // Four bytes follow the fixed header per contributing source, and an extension adds 4 plus its
    // length in words: one source and a two-word extension give 12 + 4 + 4 + 8 = 28.
    size_t nHeader = kRtpHeaderSize + 4u * (pPacket[0] & 0x0F);
    if (pPacket[0] & 0x10) {
        if (nLength < nHeader + 4) return;
        nHeader += 4 + 4u * ((size_t{pPacket[nHeader + 2]} << 8) | pPacket[nHeader + 3]);
    }
    size_t nEnd = nLength;
    if (pPacket[0] & 0x20) {
        // The last byte counts the padding, itself included.
        const size_t nPad = pPacket[nLength - 1];
        if (nPad > nEnd) return;
        nEnd -= nPad;
    }
    if (nHeader >= nEnd) return;
    const bool bMarker = (pPacket[1] & 0x80) != 0;
    const uint16_t nSeq = static_cast<uint16_t>((pPacket[2] << 8) | pPacket[3]);

    // The cast lets 65535 be followed by 0 without a gap. A repeated or late packet counts as a
    // gap too.
    if (m_bHaveSeq && nSeq != static_cast<uint16_t>(m_nLastSeq + 1)) {
        // A lost packet spoils the frame being built and every frame that refers to it.
        if (m_bFrameStarted) ++m_nDropped;
        DropPartial();
        m_prefix.clear();
        m_bNeedSync = true;
    }
    m_bHaveSeq = true;
    m_nLastSeq = nSeq;

    // A packet with another time stamp begins a new frame even without a marker on the last one.
    if (m_bFrameStarted && std::memcmp(m_frameStampRaw, pPacket + 4, 4) != 0) FinishFrame(sink);
    m_bFrameStarted = true;
    std::memcpy(m_frameStampRaw, pPacket + 4, 8);
    // The stamps may change only after the FinishFrame call above, which still passes on those of
    // the previous frame.
    if (m_nClockRate == 0) {
        m_nStampLow = ReadLe32(pPacket + 4);
        m_nStampHigh = ReadLe32(pPacket + 8);
    } else {
        const uint32_t nClock =
            (uint32_t{pPacket[4]} << 24) | (uint32_t{pPacket[5]} << 16) | (uint32_t{pPacket[6]} << 8) | pPacket[7];
        // The 32-bit subtraction survives a clock wrap: from 0xFFFFFF00 to 0x00000200 is 768
        // ticks. The first packet adds nothing, so time starts at 0.
        if (m_bHaveClock) {
            // Signed difference: a clock value a little behind the last one (reordering) steps back.
            m_nClockTicks += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(nClock - m_nLastClock)));
        }
        m_bHaveClock = true;
        m_nLastClock = nClock;
        // The 64-bit tick sum keeps the result growing past a clock wrap; 180000 ticks at a rate
        // of 90000 are 2000 ms.
        const uint64_t nMs = m_nClockTicks * 1000 / m_nClockRate;
        m_nStampLow = static_cast<uint32_t>(nMs);
        m_nStampHigh = static_cast<uint32_t>(nMs >> 32);
    }

    const uint8_t* p = pPacket + nHeader;
    const size_t n = nEnd - nHeader;
    const int nType = p[0] & 0x1F;
    if (nType >= 1 && nType <= 23) {
        if (m_bInFu) {  // a fragmented unit never ended
            m_bCorrupt = true;
            m_bInFu = false;
            m_fu.clear();
        }
        AddUnit(p, n);
    } else if (nType == 24) {  // STAP-A: 16-bit size, unit, ...
        size_t pos = 1;
        while (pos + 2 <= n) {
            const size_t nUnit = (size_t{p[pos]} << 8) | p[pos + 1];
            pos += 2;
            // Units already added stay in m_frame, but the flag makes FinishFrame drop them with
            // the rest.
            if (nUnit == 0 || pos + nUnit > n) {
                m_bCorrupt = true;
                break;
            }
            AddUnit(p + pos, nUnit);
            pos += nUnit;
        }
    } else if (nType == 28) {  // FU-A
        if (n < 2) return;
        const bool bStart = (p[1] & 0x80) != 0;
        const bool bEnd = (p[1] & 0x40) != 0;
        if (bStart) {
            if (m_bInFu) m_bCorrupt = true;
            m_fu.clear();
            // Restores the unit header that fragmentation split up: the top three bits come from
            // the first byte, the type from the second. 0x7C and 0x85 give 0x65, a key slice.
            m_fu.push_back(static_cast<uint8_t>((p[0] & 0xE0) | (p[1] & 0x1F)));
            m_bInFu = true;
        } else if (!m_bInFu) {
            m_bCorrupt = true;  // the start of this unit is missing
            return;
        }
        if (m_fu.size() + (n - 2) > kMaxFrameBytes) {
            m_bCorrupt = true;
            m_bInFu = false;
            m_fu.clear();
            return;
        }
        m_fu.insert(m_fu.end(), p + 2, p + n);
        if (bEnd) {
            // Only the complete unit enters m_frame, so a fragment never gets a start code of its
            // own.
            AddUnit(m_fu.data(), m_fu.size());
            m_fu.clear();
            m_bInFu = false;
        }
    }
    // Other packet types (STAP-B, MTAP, FU-B) are not sent in non-interleaved mode: ignored.

    if (bMarker) FinishFrame(sink);
}

void CRtpH264Depack::FinishFrame(const FrameSink& sink) {
    // A fragmented unit still open at the end of the frame lacks its tail and counts as damage.
    const bool bCorrupt = m_bCorrupt || m_bInFu;
    std::vector<uint8_t> units;
    // Takes the units out and clears the building state first, so each return below leaves the
    // members ready for the next frame.
    units.swap(m_frame);
    m_bFrameStarted = false;
    m_bCorrupt = false;
    m_fu.clear();
    m_bInFu = false;
    if (bCorrupt) {
        ++m_nDropped;
        m_prefix.clear();
        m_bNeedSync = true;
        return;
    }

    int nSlice = 0;
    bool bHasSps = false;
    bool bHasPps = false;
    auto scan = [&](const uint8_t* pUnit, size_t nUnit) {
        if (nUnit == 0) return;
        const int nType = pUnit[0] & 0x1F;
        // The first slice decides the frame's kind; types 1 to 5 are slices and 5 marks a key
        // frame.
        if (nSlice == 0 && nType >= 1 && nType <= 5) nSlice = nType;
        if (nType == 7) bHasSps = true;
        if (nType == 8) bHasPps = true;
    };
    // The prefix is scanned as well, so parameter sets that arrived ahead of the picture are not
    // inserted a second time.
    ForEachUnit(m_prefix, scan);
    ForEachUnit(units, scan);

    if (nSlice == 0) {
        // Parameter sets or SEI alone are no picture: they go in front of the next frame.
        if (m_prefix.size() + units.size() <= kMaxFrameBytes) {
            m_prefix.insert(m_prefix.end(), units.begin(), units.end());
        } else {
            m_prefix.clear();
        }
        return;
    }

    const bool bKey = nSlice == 5;
    std::vector<uint8_t> frame;
    frame.reserve(m_prefix.size() + units.size() + m_sps.size() + m_pps.size() + 8);
    // Missing sets go in front of everything else, since the decoder needs them before the slices
    // that use them.
    if (bKey && !bHasSps && !m_sps.empty()) AppendUnit(frame, m_sps.data(), m_sps.size());
    if (bKey && !bHasPps && !m_pps.empty()) AppendUnit(frame, m_pps.data(), m_pps.size());
    frame.insert(frame.end(), m_prefix.begin(), m_prefix.end());
    frame.insert(frame.end(), units.begin(), units.end());
    m_prefix.clear();

    if (m_bNeedSync) {
        // m_sps also holds an SPS from this very frame, because AddUnit noted it, so sets sent in
        // the stream satisfy the test.
        if (!bKey || m_sps.empty()) {
            ++m_nDropped;
            return;
        }
        m_bNeedSync = false;
    }
    // Prefix and units were each limited on their own, but together with inserted sets they can
    // exceed the limit. Later frames may refer to the dropped one, hence the new wait for a key
    // frame.
    if (frame.size() > kMaxFrameBytes) {
        ++m_nDropped;
        m_bNeedSync = true;
        return;
    }
    // The data belongs to a local vector, so the sink must copy whatever it keeps.
    sink(frame.data(), frame.size(), bKey ? kFrameTypeKey : kFrameTypeOther, m_nStampLow, m_nStampHigh);
}

}  // namespace streamora
