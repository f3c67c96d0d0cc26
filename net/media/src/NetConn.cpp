/*
 * Ties one pool endpoint to one connection object and tracks when that object may be deleted.
 * Opening an endpoint registers four static callbacks with the object as user pointer; they turn
 * pool events into virtual calls and time stamps. Deletion needs two independent events, the
 * channel's Detach and the pool's free callback, which may come in either order.
 */
#include "NetConn.h"

#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

CNetConn::CNetConn(bool bUdp) : m_bUdp(bUdp) {}

CNetConn::~CNetConn() {
    CloseEndpoint();
}

void CNetConn::ProcRecvData(const uint8_t*, int, int, const sockaddr_in*) {}
void CNetConn::OnSent(const char*, int) {}
void CNetConn::OnDisconnected() {}

void CNetConn::Attach(CIOChannel* pOwner) {
    CNetAutoLock lock(&m_ownerLock);
    m_pOwner = pOwner;
    AddRef();
}

void CNetConn::Detach() {
    {
        CNetAutoLock lock(&m_ownerLock);
        // A second Detach ends here, so the reference taken by Attach is dropped only once.
        if (m_pOwner == nullptr) return;
        m_pOwner = nullptr;
    }
    CloseEndpoint();
    // Must stay the last step: once the count is 0 and the endpoint is freed, the manager may
    // delete the object on another thread.
    Release();
}

bool CNetConn::RegisterCallbacks(SOCKVAT_CONN hConn) {
    m_bFreed = false;  // from here on the pool's free callback is owed
    return SOCKVAT_SetConnRecvDataCB(hConn, this, &RecvCallback) == 0 &&
           SOCKVAT_SetConnSendCompleteCB(hConn, this, &SentCallback) == 0 &&
           SOCKVAT_SetConnDisConnectCB(hConn, this, &DisconnectCallback) == 0 &&
           SOCKVAT_SetConnFreeConnectCB(hConn, this, &FreeCallback) == 0;
}

bool CNetConn::OpenUdpEndpoint() {
    CNetAutoLock lock(&m_endpointLock);
    if (m_hConn != 0) return true;
    SOCKVAT_CONN hConn = 0;
    if (SOCKVAT_OpenUdpListen(&hConn) != 0) return false;
    // Stored before the callbacks are registered, so a callback that arrives early already finds
    // the handle; the failure path takes it back.
    m_hConn = hConn;
    if (!RegisterCallbacks(hConn)) {
        m_hConn = 0;
        // A pool that no longer knows the endpoint owes no free callback.
        if (SOCKVAT_CloseUdpListen(hConn) != 0) m_bFreed = true;
        return false;
    }
    return true;
}

bool CNetConn::OpenTcpEndpoint(int nSocket) {
    CNetAutoLock lock(&m_endpointLock);
    if (m_hConn != 0) return false;
    SOCKVAT_CONN hConn = 0;
    if (SOCKVAT_OpenConnect(&hConn) != 0) return false;
    // The handle is kept in m_hConn only after the bind succeeds, so until then SendBuffer finds
    // no endpoint and frees its buffer.
    if (!RegisterCallbacks(hConn) || SOCKVAT_BindTcpConn(hConn, nSocket) != 0) {
        // The pool still frees the endpoint (and says so); the socket stays the caller's.
        if (SOCKVAT_CloseConnect(hConn) != 0) m_bFreed = true;
        return false;
    }
    m_hConn = hConn;
    return true;
}

void CNetConn::CloseEndpoint() {
    CNetAutoLock lock(&m_endpointLock);
    if (m_hConn == 0) return;
    if (m_bUdp) {
        SOCKVAT_CloseUdpListen(m_hConn);
    } else {
        SOCKVAT_CloseTcpConn(m_hConn);
    }
    m_hConn = 0;
}

bool CNetConn::HasEndpoint() {
    CNetAutoLock lock(&m_endpointLock);
    return m_hConn != 0;
}

int CNetConn::SendBuffer(SOCKVAT_IOBUFFER* pBuffer, const sockaddr_in* pTo) {
    CNetAutoLock lock(&m_endpointLock);
    m_nLastSendTick = GetTickCount();
    int nResult = 1;
    if (m_hConn != 0) {
        // Sent under m_endpointLock, so CloseEndpoint cannot close the handle in the middle of the
        // call.
        nResult = m_bUdp ? SOCKVAT_SendUdpData(m_hConn, pBuffer, pTo) : SOCKVAT_SendTcpData(m_hConn, pBuffer);
    }
    // Covers both a refused send and a missing endpoint, where nResult kept its initial 1; the
    // caller must not touch the buffer after either.
    if (nResult != 0) SOCKVAT_FreeNetIOBuffer(pBuffer);
    return nResult;
}

void CNetConn::RecvCallback(const SOCKVAT_IOBUFFER* pBuffer, int nExtra, void* pUser) {
    auto* pConn = static_cast<CNetConn*>(pUser);
    pConn->m_nLastRecvTick = GetTickCount();
    pConn->ProcRecvData(reinterpret_cast<const uint8_t*>(pBuffer->pBuf), pBuffer->wLength, nExtra, &pBuffer->addrPeer);
}

void CNetConn::SentCallback(const char* pData, int nLength, void* pUser) {
    static_cast<CNetConn*>(pUser)->OnSent(pData, nLength);
}

void CNetConn::DisconnectCallback(void* pUser) {
    auto* pConn = static_cast<CNetConn*>(pUser);
    // The derived class hears of the loss while the endpoint is still open; the close that follows
    // does nothing if the handler closed it already.
    pConn->OnDisconnected();
    pConn->CloseEndpoint();
}

void CNetConn::FreeCallback(void* pUser) {
    // The last thing done with the object on this thread: the manager may delete it right after.
    static_cast<CNetConn*>(pUser)->m_bFreed = true;
}

}  // namespace streamora
