/*
 * Points the shared receiving worker at the login's user server and passes what it reports to the
 * caller's callbacks. SetRequest fills the request before Start; the worker then gets address,
 * port and session from the login object and calls OnMessage and OnData. The OnData here drops the
 * data, so a subclass overrides it and forwards what it accepts to DeliverData.
 */
#include "IDataRecv.h"

#include <cstring>

#include "IDirLogin.h"
#include "netcommon/Wire.h"

namespace linkara {

using netcommon::CNetAutoLock;

CIDataRecv::CIDataRecv() : CDataRecvWorker(Options{.numberAddrRequests = false, .trace = true}) {}

CIDataRecv::~CIDataRecv() {
    // The worker uses the locks and callback fields, so it has to end before they are destroyed.
    Stop();
}

void CIDataRecv::SetRequest(const char* devIdno, int32_t kind) {
    uint8_t* request = Request();
    // Clearing first leaves no rest of an earlier, longer id.
    std::memset(request, 0, kRecvRequestSize);
    netcommon::WriteU32(&request[0], static_cast<uint32_t>(kind));
    netcommon::WriteText(&request[4], 32, devIdno != nullptr ? devIdno : "", 31);
}

void CIDataRecv::SetMsgCallback(void* user, TransMsgCallback callback) {
    CNetAutoLock lock(&m_msgLock);
    m_msgCallback = callback;
    m_msgUser = user;
}

void CIDataRecv::SetDataCallback(void* user, TransDataCallback callback) {
    CNetAutoLock lock(&m_dataLock);
    m_dataCallback = callback;
    m_dataUser = user;
}

std::string CIDataRecv::ServerAddress() {
    return CIDirLogin::GetInstance()->UserServerAddress();
}

unsigned short CIDataRecv::ServerPort() {
    return CIDirLogin::GetInstance()->UserServerPort();
}

std::string CIDataRecv::SessionText() {
    return CIDirLogin::GetInstance()->Session();
}

void CIDataRecv::OnData(const uint8_t*, const uint8_t*, int) {}

void CIDataRecv::OnMessage(int message, int parameter) {
    CNetAutoLock lock(&m_msgLock);
    if (m_msgCallback != nullptr) m_msgCallback(message, parameter, m_msgUser);
}

void CIDataRecv::DeliverData(const uint8_t* data, int length, int word) {
    if (Thread().IsStopSet()) return;  // nothing follows a Stop, also one from inside a callback
    CNetAutoLock lock(&m_dataLock);
    if (m_dataCallback != nullptr) m_dataCallback(reinterpret_cast<const char*>(data), length, word, m_dataUser);
}

}  // namespace linkara
