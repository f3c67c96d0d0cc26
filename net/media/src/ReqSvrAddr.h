#pragma once

#include <cstdint>

#include "NetConn.h"

namespace streamora {

// The media-server address request of a channel: one UDP endpoint that sends main 3 / sub 1 to the user
// server (or the channel's fixed server) and judges the 3/2 reply. Step runs from the channel's Run.
//
// Its state is guarded by m_stateLock, a leaf: it is never held while the owner is called.
class CReqSvrAddr : public CNetConn {
public:
    // Without its endpoint yet: until Open, the object may simply be deleted.
    CReqSvrAddr();

    // Opens the UDP endpoint; from here on only the media manager deletes the object (the pool's callbacks
    // may come after the channel let go). False when the pool gives none (requests then time out).
    bool Open() { return OpenUdpEndpoint(); }

    // Sends a request when one is due, or times the awaited reply out (message -1 and failure handling).
    void Step();
    // Forgets the address and any awaited reply; the next request goes out one retry interval from now.
    void Reset();
    bool IsAddrKnown();
    uint16_t Sequence();
    // For fuzzing and tests: waits for the reply to a request of this sequence from this server as if it had
    // just been sent; the reply is then handed to ProcRecvData directly.
    void ExpectReply(uint16_t nSequence, const sockaddr_in& server);

    void ProcRecvData(const uint8_t* pData, int nLength, int nExtra, const sockaddr_in* pPeer) override;

private:
    void SendRequest();

    // guarded by m_stateLock
    netcommon::CNetLock m_stateLock;
    DWORD m_nSendTick;
    DWORD m_nLastAttemptTick;
    bool m_bAddrKnown = false;
    bool m_bWaiting = false;
    bool m_bSendNow = true;
    uint16_t m_nSequence = 0;
    sockaddr_in m_dest{};
};

}  // namespace streamora
