/*
 * Writes the 48-byte control header field by field, numbers in little-endian order, and reads it
 * back. The checks for replies and pushes all go through Parse, so size, mark and version are
 * tested before any other field.
 */
#include "netcommon/CtrlHeader.h"

#include <cstring>

#include "netcommon/Wire.h"

namespace netcommon {

static_assert(kCtrlHeaderSize == 48);

void CCtrlHeader::Build(uint8_t* out, uint8_t mainType, uint16_t subType, uint32_t totalLength, const char* session,
                        uint16_t sequence) {
    out[0] = kCtrlHeaderMark;
    out[1] = kCtrlHeaderVersion;
    WriteU16(out + 2, sequence);
    out[4] = 0;
    out[5] = mainType;
    WriteU16(out + 6, subType);
    WriteU32(out + 8, totalLength);
    if (session != nullptr) {
        // A session longer than the field is cut without an error; the NUL at offset 44 ends the
        // text even when it fills the field.
        const size_t n = strnlen(session, kHeaderSessionChars);
        std::memset(out + 12, 0, kHeaderSessionChars);
        std::memcpy(out + 12, session, n);
        out[44] = 0;
    } else {
        out[12] = 0;
    }
}

std::optional<CCtrlHeader> CCtrlHeader::Parse(std::span<const uint8_t> in) {
    if (in.size() < kCtrlHeaderSize) return std::nullopt;
    if (in[0] != kCtrlHeaderMark || in[1] != kCtrlHeaderVersion) return std::nullopt;
    CCtrlHeader h;
    h.m_mark = in[0];
    h.m_version = in[1];
    h.m_sequence = ReadU16(&in[2]);
    h.m_result = in[4];
    h.m_mainType = in[5];
    h.m_subType = ReadU16(&in[6]);
    h.m_totalLength = ReadU32(&in[8]);
    h.m_session = ReadText(&in[12], kHeaderSessionChars);
    return h;
}

// The total length counts the header itself, so 48 means an empty body and anything smaller is
// refused.
bool CCtrlHeader::IsReply(std::span<const uint8_t> in, uint8_t mainType, uint16_t subType, uint32_t maxLength) {
    const auto h = Parse(in);
    return h && h->m_mainType == mainType && h->m_subType == subType && h->m_totalLength >= kCtrlHeaderSize &&
           h->m_totalLength <= maxLength;
}

bool CCtrlHeader::IsReplyDatagram(std::span<const uint8_t> datagram, uint8_t mainType, uint16_t subType) {
    // IsReply must come first: it refuses fewer than 48 bytes, which keeps the read at offset 8 in
    // bounds.
    return IsReply(datagram, mainType, subType) && ReadU32(&datagram[8]) == datagram.size();
}

bool CCtrlHeader::IsPush(std::span<const uint8_t> datagram) {
    const auto h = Parse(datagram);
    return h && h->m_totalLength == datagram.size();
}

}  // namespace netcommon
