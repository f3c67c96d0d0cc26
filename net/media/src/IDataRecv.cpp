/*
 * Keeps the last worker message for polling, passes it to the callback and turns received byte
 * counts into a flow rate. The worker thread writes through OnMessage and OnReceived while the
 * caller reads through GetLastMessage and FlowRate. Only the latest message is kept for polling;
 * an earlier one not yet fetched is overwritten.
 */
#include "IDataRecv.h"

#include <algorithm>

#include "netcommon/NetUtil.h"
#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

CIDataRecv::CIDataRecv() : CDataRecvWorker(Options{.numberAddrRequests = true, .trace = false}) {}

CIDataRecv::~CIDataRecv() {
    StopWorker();
}

void CIDataRecv::SetMsgCallback(void* pUser, TransMsgCallback pfnCallback) {
    CNetAutoLock lock(&m_msgLock);
    m_pfnMsg = pfnCallback;
    m_pMsgUser = pUser;
}

int CIDataRecv::GetLastMessage(int* pMsg, int* pParam) {
    if (!m_bMsgPending.load()) return 1;
    if (pMsg != nullptr) *pMsg = m_nLastMsg.load();
    if (pParam != nullptr) *pParam = m_nLastParam.load();
    m_bMsgPending = false;
    return 0;
}

int CIDataRecv::StartWorker() {
    if (HasWorker()) return 0;
    {
        CNetAutoLock lock(&m_counterLock);
        m_nRecvBytes = 0;
        m_nFlowRate = 0;
        m_nRateTick = GetTickCount();
    }
    // Drops a message left from the previous run, so a poll can't take it for this one.
    m_bMsgPending = false;
    return CDataRecvWorker::StartWorker();
}

int CIDataRecv::FlowRate() {
    CNetAutoLock lock(&m_counterLock);
    return m_nFlowRate;
}

void CIDataRecv::OnMessage(int nMsg, int nParam) {
    m_nLastMsg = nMsg;
    m_nLastParam = nParam;
    m_bMsgPending = true;
    CNetAutoLock lock(&m_msgLock);
    if (m_pfnMsg != nullptr) m_pfnMsg(nMsg, nParam, m_pMsgUser);
}

void CIDataRecv::OnReceived(size_t nBytes) {
    CNetAutoLock lock(&m_counterLock);
    m_nRecvBytes += nBytes;
    if (netcommon::HasTickElapsed(m_nRateTick, 1000)) {
        const DWORD nNow = GetTickCount();
        // 4,096,000 bytes in 2500 ms count as 2 whole seconds, so the rate becomes 2000 KiB per
        // second.
        const DWORD nSeconds = std::max<DWORD>(1, (nNow - m_nRateTick) / 1000);
        m_nFlowRate = static_cast<int>(m_nRecvBytes / nSeconds / 1024);
        m_nRecvBytes = 0;
        m_nRateTick = nNow;
    }
}

}  // namespace streamora
