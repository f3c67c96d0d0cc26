/*
 * Asks for the status of a list of devices and cuts the reply into fixed-size records. SetDevices
 * stores the count that SAnalyDownRet later uses to walk the reply.
 */
#include "IDownConfigDevStatus.h"

#include <cstring>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"

namespace linkara {

CIDownConfigDevStatus::CIDownConfigDevStatus() : CIDownRequest(2, 13) {
    m_maxReplyLength = netcommon::kMaxDevStatusReplyLength;
    SetDevices(nullptr, 0);
}

void CIDownConfigDevStatus::SetDevices(const char (*ids)[32], int count) {
    m_count = ids != nullptr && count > 0 ? count : 0;
    // Two ids give 72 bytes: the count at 0, zeros at 4, the ids from 8.
    m_body.assign(8 + 32 * static_cast<size_t>(m_count), 0);
    netcommon::WriteU32(m_body.data(), static_cast<uint32_t>(m_count));
    if (ids != nullptr && m_count > 0) std::memcpy(&m_body[8], ids, 32 * static_cast<size_t>(m_count));
}

void CIDownConfigDevStatus::SAnalyDownRet(const uint8_t* reply, size_t length) {
    for (int i = 0; i < m_count; ++i) {
        const size_t offset = static_cast<size_t>(i) * kStatusRecordSize;
        // With 3 ids and a 250-byte reply, the records at 0 and 104 are delivered; at 208 only 42
        // bytes remain.
        if (offset > length || length - offset < kStatusRecordSize) return;
        netcommon::DebugTrace("CIDownConfigDevStatus::SAnalyDownRet(IDNO:%s)",
                              netcommon::ReadText(reply + offset, 32).c_str());
        DeliverDown(1, reply + offset);
    }
}

}  // namespace linkara
