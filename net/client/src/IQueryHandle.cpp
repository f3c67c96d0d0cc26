/*
 * Routes the frames of a record query to the caller's callbacks. The Kind given at construction
 * supplies the request's sub type and the frame kinds OnData compares with word12, so one class
 * serves queries that differ only in numbers and callback style.
 */
#include "IQueryHandle.h"

#include "netcommon/Wire.h"

namespace linkara {

CIQueryHandle::CIQueryHandle(const Kind& kind, int option1, int option2)
    : m_kind(kind), m_option1(option1), m_option2(option2) {}

void CIQueryHandle::SetDataCallback(void* user, QueryDataCallback callback) {
    m_dataUser = user;
    m_dataCallback = callback;
}

// Shares m_dataUser with SetDataCallback, so the later of the two calls decides the user pointer
// for both.
void CIQueryHandle::SetCustomDataCallback(void* user, QueryCustomDataCallback callback) {
    m_dataUser = user;
    m_customCallback = callback;
}

void CIQueryHandle::SetCountCallback(void* user, QueryCountCallback callback) {
    m_countUser = user;
    m_countCallback = callback;
}

bool CIQueryHandle::SetRequestBody(std::vector<uint8_t> body) {
    if (HasThread()) return false;
    m_request = std::move(body);
    return true;
}

void CIQueryHandle::BuildRequest(uint16_t* subType, std::vector<uint8_t>* body) {
    *subType = m_kind.subType;
    *body = m_request;
}

void CIQueryHandle::OnData(uint32_t, uint32_t word12, const uint8_t* record, size_t, uint16_t frameLength) {
    // For kAlarm, word12 4 reaches the data callback and 20 the count callback.
    if (word12 == m_kind.dataKind) {
        if (m_kind.needUser && m_dataUser == nullptr) return;
        if (m_kind.customData) {
            if (m_customCallback != nullptr) m_customCallback(record, frameLength, m_dataUser);
        } else if (m_dataCallback != nullptr) {
            m_dataCallback(record, m_dataUser);
        }
    } else if (word12 == m_kind.countKind) {
        if (m_countCallback == nullptr || (m_kind.needUser && m_countUser == nullptr)) return;
        if (m_kind.countByAddress) {
            // The pointer refers to the received record itself, not to a copy.
            m_countCallback(reinterpret_cast<intptr_t>(record), m_countUser);
        } else {
            m_countCallback(static_cast<int32_t>(netcommon::ReadU32(record)), m_countUser);
        }
    }
}

}  // namespace linkara
