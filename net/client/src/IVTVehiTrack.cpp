/*
 * Queries the recorded track of one device. SetQuery stores the finished request body,
 * BuildRequest supplies it with the sub-type for the server version, and OnData sorts the answer's
 * records by kind to one of two callbacks. Each callback has its own user pointer, and either may
 * be left unset.
 */
#include "IVTVehiTrack.h"

#include <cstring>

#include "IDirLogin.h"
#include "netcommon/Wire.h"

namespace linkara {

void CIVTVehiTrack::SetDataCallback(void* user, QueryDataCallback callback) {
    m_dataUser = user;
    m_dataCallback = callback;
}

void CIVTVehiTrack::SetCountCallback(void* user, QueryCountCallback callback) {
    m_countUser = user;
    m_countCallback = callback;
}

bool CIVTVehiTrack::SetQuery(const char* devIdno, const time16* begin, const time16* end, int option1, int option2,
                             int option3) {
    // A running thread may be reading m_body, so it is replaced only while there is none.
    if (HasThread()) return false;
    m_body.assign(76, 0);
    // A null device id becomes an empty text, and null times stay zero; neither is refused here.
    netcommon::WriteText(m_body.data(), 32, devIdno != nullptr ? devIdno : "", 31);
    if (begin != nullptr) std::memcpy(&m_body[32], begin, 16);
    if (end != nullptr) std::memcpy(&m_body[48], end, 16);
    netcommon::WriteU32(&m_body[64], static_cast<uint32_t>(option1));
    netcommon::WriteU32(&m_body[68], static_cast<uint32_t>(option2));
    netcommon::WriteU32(&m_body[72], static_cast<uint32_t>(option3));
    return true;
}

void CIVTVehiTrack::BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) {
    *subType = CIDirLogin::GetInstance()->ServerVersion() == 2 ? 22 : 1;
    *body = m_body;
}

void CIVTVehiTrack::OnData(uint32_t, uint32_t word12, const uint8_t* record, size_t, uint16_t) {
    if (word12 == 6) {
        if (m_dataCallback != nullptr) m_dataCallback(record, m_dataUser);
    } else if (word12 == 19) {
        // The integer is the record's address, not the count, so the receiver must read the count
        // through it during the call.
        if (m_countCallback != nullptr) m_countCallback(reinterpret_cast<intptr_t>(record), m_countUser);
    }
}

}  // namespace linkara
