#include "IMngCmdMgr.h"

#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"

namespace linkara {

using namespace netcommon;

CIMngCmdMgr* CIMngCmdMgr::GetInstance() {
    static CIMngCmdMgr instance;  // destroyed when the library unloads; its destructor stops the thread
    return &instance;
}

CIMngCmdMgr::~CIMngCmdMgr() {
    StopWork();
}

int CIMngCmdMgr::StartWork() {
    std::lock_guard<std::mutex> lock(m_lifeLock);
    if (m_thread.HasThread()) return 1;
    if (m_socket < 0 && CreateUdpSocket(&m_socket) != 0) m_socket = kNoSocket;
    return m_thread.Start(&CIMngCmdMgr::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CIMngCmdMgr::StopWork() {
    std::lock_guard<std::mutex> lock(m_lifeLock);
    m_thread.Stop(INFINITE);
    CloseSocket(m_socket);
    m_socket = kNoSocket;
    return 0;
}

int CIMngCmdMgr::ThreadRoutine(void* self) {
    static_cast<CIMngCmdMgr*>(self)->WorkProcess();
    return 0;
}

void CIMngCmdMgr::WorkProcess() {
    uint8_t datagram[kMaxDatagramBytes];
    while (!m_thread.IsStopSet()) {
        const DWORD waitMs = GetNetTiming().loggedInRecvWaitMs;
        if (m_socket < 0) {
            m_thread.WaitStop(waitMs);
            continue;
        }
        sockaddr_in from{};
        // Answers are matched to commands once the command table exists; until then they are read and dropped.
        RecvFromWithTimeout(m_socket, datagram, sizeof datagram, &from, waitMs, m_thread.StopFd());
    }
}

}  // namespace linkara
