#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"
#include "sockvat/sockvat.h"

namespace streamora {

class CIOChannel;

// Base of the connection objects of a channel (the address request and the media connection). It owns at
// most one connection-pool endpoint. The object is never deleted by its channel: the media manager deletes
// it once no channel holds it (reference count 0) and the pool has freed its endpoint, because pool callbacks
// for the endpoint may still arrive after the channel has let go.
//
// Locks: m_ownerLock guards m_pOwner and is held whenever the object calls into its channel; m_endpointLock
// guards the endpoint handle and is a leaf (nothing is called while it is held except the pool).
class CNetConn {
public:
    explicit CNetConn(bool bUdp);
    virtual ~CNetConn();
    CNetConn(const CNetConn&) = delete;
    CNetConn& operator=(const CNetConn&) = delete;

    // Received bytes (a datagram or a TCP block); peer is the datagram's sender (UDP only). Runs on a pool
    // thread; the bytes are valid for the call only.
    virtual void ProcRecvData(const uint8_t* pData, int nLength, int nExtra, const sockaddr_in* pPeer);
    virtual void OnSent(const char* pData, int nLength);
    virtual void OnDisconnected();

    // Attaching and detaching happen under the owner lock, so the object never calls a channel that left.
    void Attach(CIOChannel* pOwner);
    // Forgets the owner, drops the channel's reference and closes the endpoint.
    void Detach();
    void AddRef() { m_nRef.fetch_add(1); }
    void Release() { m_nRef.fetch_sub(1); }
    int RefCount() const { return m_nRef.load(); }
    bool IsFreed() const { return m_bFreed.load(); }
    // No channel holds it and no endpoint is left: the manager may delete it.
    bool CanDelete() const { return m_nRef.load() == 0 && m_bFreed.load(); }

    netcommon::CNetLock& OwnerLock() { return m_ownerLock; }
    CIOChannel* Owner() const { return m_pOwner; }  // under OwnerLock()

    DWORD LastRecvTick() const { return m_nLastRecvTick.load(); }
    DWORD LastSendTick() const { return m_nLastSendTick.load(); }

protected:
    // Opens the UDP endpoint and registers the callbacks; false when the pool gives none.
    bool OpenUdpEndpoint();
    // Opens a TCP endpoint for a connected socket; on success the pool owns the socket.
    bool OpenTcpEndpoint(int nSocket);
    void CloseEndpoint();
    bool HasEndpoint();
    // Sends wLength bytes of a pool buffer (TCP, or UDP to pTo). The buffer is the pool's afterwards in every
    // case; returns 0 when the pool took it, else 1.
    int SendBuffer(SOCKVAT_IOBUFFER* pBuffer, const sockaddr_in* pTo);

    std::atomic<DWORD> m_nLastRecvTick{0};
    std::atomic<DWORD> m_nLastSendTick{0};

private:
    bool RegisterCallbacks(SOCKVAT_CONN hConn);
    static void RecvCallback(const SOCKVAT_IOBUFFER* pBuffer, int nExtra, void* pUser);
    static void SentCallback(const char* pData, int nLength, void* pUser);
    static void DisconnectCallback(void* pUser);
    static void FreeCallback(void* pUser);

    const bool m_bUdp;
    std::atomic<int> m_nRef{0};
    std::atomic<bool> m_bFreed{true};

    // guarded by m_endpointLock
    netcommon::CNetLock m_endpointLock;
    SOCKVAT_CONN m_hConn = 0;

    // guarded by m_ownerLock
    netcommon::CNetLock m_ownerLock;
    CIOChannel* m_pOwner = nullptr;
};

}  // namespace streamora
