/*
 * Queries track points for a list of vehicles within an area. SetQuery lays out the request body
 * in advance, BuildRequest hands it over with the sub-type that fits the server version, and
 * OnData passes each record of the answer on. The callback should be set before the query starts,
 * as records that arrive without one are dropped.
 */
#include "IVTTrackInFence.h"

#include <cstring>

#include "IDirLogin.h"
#include "netcommon/Wire.h"

namespace linkara {

namespace {
constexpr size_t kBlockSize = 592;
}  // namespace

void CIVTTrackInFence::SetDataCallback(void* user, QueryDataCallback callback) {
    m_dataUser = user;
    m_dataCallback = callback;
}

bool CIVTTrackInFence::SetQuery(const int* ids, int count, const time16* begin, const time16* end, int value1,
                                int value2, const char* text1, const char* text2) {
    if (HasThread() || ids == nullptr || count <= 0) return false;
    const size_t n = static_cast<size_t>(count);
    // The ids follow the fixed block: three ids give 592 + 12 = 604 bytes, the last id at offset
    // 600. Absent times and the gaps between fields stay zero.
    m_body.assign(kBlockSize + 4 * n, 0);
    netcommon::WriteU32(&m_body[0], static_cast<uint32_t>(n));
    if (begin != nullptr) std::memcpy(&m_body[4], begin, 16);
    if (end != nullptr) std::memcpy(&m_body[20], end, 16);
    netcommon::WriteU32(&m_body[36], static_cast<uint32_t>(value1));
    netcommon::WriteU32(&m_body[40], static_cast<uint32_t>(value2));
    netcommon::WriteText(&m_body[48], 256, text1 != nullptr ? text1 : "", 255);
    netcommon::WriteText(&m_body[304], 256, text2 != nullptr ? text2 : "", 255);
    for (size_t i = 0; i < n; ++i) netcommon::WriteU32(&m_body[kBlockSize + 4 * i], static_cast<uint32_t>(ids[i]));
    return true;
}

// The body is copied, so the stored query is still there for another request.
void CIVTTrackInFence::BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) {
    *subType = CIDirLogin::GetInstance()->ServerVersion() == 2 ? 24 : 18;
    *body = m_body;
}

void CIVTTrackInFence::OnData(uint32_t, uint32_t, const uint8_t* record, size_t, uint16_t) {
    if (m_dataCallback != nullptr) m_dataCallback(record, m_dataUser);
}

}  // namespace linkara
