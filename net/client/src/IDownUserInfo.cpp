/*
 * Sends a request whose body is one 32-bit flag and splits the reply, by its leading mask, into
 * one callback for each part present.
 */
#include "IDownUserInfo.h"

#include "netcommon/Wire.h"

namespace linkara {

CIDownUserInfo::CIDownUserInfo() : CIDownRequest(6, 49) {
    SetFlag(0);
}

void CIDownUserInfo::SetFlag(int flag) {
    m_body.assign(4, 0);
    netcommon::WriteU32(m_body.data(), static_cast<uint32_t>(flag));
}

void CIDownUserInfo::SAnalyDownRet(const uint8_t* reply, size_t length) {
    if (length < 4) return;
    const uint32_t mask = netcommon::ReadU32(reply);
    size_t offset = 4;
    for (int part = 0; part < 6; ++part) {
        // Mask 5 means parts 0 and 2, found at offsets 4 and 8.
        if ((mask & (1u << part)) == 0) continue;
        if (length - offset < kPartSizes[part]) return;
        DeliverUserInfo(1, part, reply + offset);
        offset += kPartSizes[part];
    }
}

}  // namespace linkara
