/*
 * Asks a server over UDP for a channel's media address and hands the outcome to the owning
 * channel. Step drives it: while no reply is awaited it sends when due, otherwise it watches the
 * time-out. SendRequest records sequence and destination, and ProcRecvData accepts only a reply
 * that matches both. m_bWaiting ties the paths together, and whichever of reply or time-out clears
 * it ends that attempt. Where both locks are needed, the owner lock is taken before m_stateLock.
 */
#include "ReqSvrAddr.h"

#include <cstring>
#include <span>

#include "IOChannel.h"
#include "MediaLog.h"
#include "MediaManager.h"
#include "MediaTiming.h"
#include "MediaWire.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetUtil.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
unsigned LogId(const void* p) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}
}  // namespace

// m_bSendNow starts out true, so the first Step sends at once instead of waiting a retry interval
// from these ticks.
CReqSvrAddr::CReqSvrAddr() : CNetConn(true), m_nSendTick(GetTickCount()), m_nLastAttemptTick(m_nSendTick) {}

bool CReqSvrAddr::IsAddrKnown() {
    CNetAutoLock lock(&m_stateLock);
    return m_bAddrKnown;
}

uint16_t CReqSvrAddr::Sequence() {
    CNetAutoLock lock(&m_stateLock);
    return m_nSequence;
}

void CReqSvrAddr::ExpectReply(uint16_t nSequence, const sockaddr_in& server) {
    CNetAutoLock lock(&m_stateLock);
    m_nSequence = nSequence;
    m_dest = server;
    m_bWaiting = true;
    m_bSendNow = false;
    m_nSendTick = m_nLastAttemptTick = GetTickCount();
}

// The sequence is kept, so the next request gets a new number and a reply to one sent before the
// reset does not match it.
void CReqSvrAddr::Reset() {
    CNetAutoLock lock(&m_stateLock);
    m_nSendTick = m_nLastAttemptTick = GetTickCount();
    m_bAddrKnown = false;
    m_bWaiting = false;
}

// m_bAddrKnown is not consulted here: a caller that keeps stepping after a success sends a new
// request once the interval has passed.
void CReqSvrAddr::Step() {
    const DWORD nRetryMs = GetMediaTiming().addrRetryMs;
    bool bSend = false;
    bool bTimedOut = false;
    {
        // Only the decision is made under this lock. Both outcomes need the owner lock, which must
        // not be taken while m_stateLock is held.
        CNetAutoLock lock(&m_stateLock);
        if (!m_bWaiting) {
            bSend = m_bSendNow || netcommon::HasTickElapsed(m_nLastAttemptTick, nRetryMs);
        } else if (netcommon::HasTickElapsed(m_nSendTick, nRetryMs)) {
            bTimedOut = true;
        }
    }
    if (bSend) {
        SendRequest();
        return;
    }
    if (!bTimedOut) return;
    CNetAutoLock owner(&OwnerLock());
    if (CIOChannel* pOwner = Owner()) pOwner->ReportMessage(STREAMORA_MSG_ADDR_FAILED);
    // Owner() is read afresh, so a channel that let go during the report is not called.
    if (CIOChannel* pOwner = Owner()) pOwner->OnFailure();
    CNetAutoLock lock(&m_stateLock);
    m_bWaiting = false;
}

void CReqSvrAddr::SendRequest() {
    CNetAutoLock owner(&OwnerLock());
    CIOChannel* pOwner = Owner();
    if (pOwner == nullptr) return;
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (pManager == nullptr) return;

    sockaddr_in dest{};
    // A fixed server of the channel takes precedence over the manager's directory server.
    if (!pOwner->GetFixedServer(&dest)) dest = pManager->GetDirSvrSockAddr();

    SOCKVAT_IOBUFFER buffer;
    // No request state has changed yet, so a failure here leaves the request due and the next Step
    // tries again.
    if (SOCKVAT_GetNetIOBuffer(&buffer) != 0) return;
    auto* p = reinterpret_cast<uint8_t*>(buffer.pBuf);
    std::memset(p, 0, kAddrRequestSize);  // bytes the record leaves alone go out as zeros
    netcommon::WriteU32(p + kAddrRequestKindOffset, pOwner->Kind());
    pOwner->BuildAddressRecord(p + kAddrRequestRecordOffset, kChannelRecordMaxSize);
    const std::string session = pManager->GetSession();
    uint16_t nSequence;
    {
        // Recorded before the send, because the reply may arrive on another thread at once and
        // must find the flag, sequence and destination in place. The sequence may wrap from 65535
        // to 0, as it is only compared for equality.
        CNetAutoLock lock(&m_stateLock);
        nSequence = ++m_nSequence;
        m_bWaiting = true;
        m_nSendTick = m_nLastAttemptTick = GetTickCount();
        m_bSendNow = false;
        m_dest = dest;
    }
    netcommon::CCtrlHeader::Build(p, kMainMedia, kSubAddrRequest, kAddrRequestSize, session.c_str(), nSequence);
    buffer.wLength = static_cast<unsigned short>(kAddrRequestSize);
    // A lost send is caught by the reply time-out.
    SendBuffer(&buffer, &dest);
}

void CReqSvrAddr::ProcRecvData(const uint8_t* pData, int nLength, int, const sockaddr_in* pPeer) {
    uint16_t nSequence;
    sockaddr_in dest;
    {
        // Copies what the checks need, so that parsing and logging run without the lock.
        CNetAutoLock lock(&m_stateLock);
        if (!m_bWaiting) {
            MediaLog(1, "CReqSvrAddr[%08X]::ProcUdpRecvData Unvalid Wait", LogId(this));
            return;
        }
        nSequence = m_nSequence;
        dest = m_dest;
    }
    // Only the server asked may answer: a datagram from anywhere else is not a reply.
    if (pPeer == nullptr || pPeer->sin_addr.s_addr != dest.sin_addr.s_addr || pPeer->sin_port != dest.sin_port) {
        MediaLog(1, "CReqSvrAddr[%08X]::ProcUdpRecvData Foreign Sender", LogId(this));
        return;
    }
    const std::span<const uint8_t> datagram(pData, nLength > 0 ? static_cast<size_t>(nLength) : 0);
    const auto header = netcommon::CCtrlHeader::Parse(datagram);
    if (!header || header->m_mainType != kMainMedia || header->m_subType != kSubAddrReply) {
        MediaLog(1, "CReqSvrAddr[%08X]::ProcUdpRecvData PackType Error", LogId(this));
        return;
    }
    // A late reply to an earlier request, or a success too short for its record: not the awaited answer.
    if (header->m_sequence != nSequence || (header->m_result == 0 && datagram.size() < kAddrReplySize)) {
        MediaLog(1, "CReqSvrAddr[%08X]::ProcUdpRecvData Unvalid Reply", LogId(this));
        return;
    }

    // Taken ahead of the second look at m_bWaiting and held to the end, so the owner stays
    // attached while the answer is delivered. Clearing the flag also makes a duplicate reply fall
    // out here.
    CNetAutoLock owner(&OwnerLock());
    {
        CNetAutoLock lock(&m_stateLock);
        if (!m_bWaiting) return;  // timed out meanwhile
        m_bWaiting = false;
    }
    CIOChannel* pOwner = Owner();
    if (pOwner == nullptr) return;
    if (header->m_result == 0) {
        // The flag goes up only after the channel has been given the record, so whoever sees
        // IsAddrKnown true does not run ahead of that call.
        pOwner->OnAddrReply(pData + kAddrReplyRecordOffset, netcommon::ReadU32(pData + kAddrReplyCodecOffset));
        CNetAutoLock lock(&m_stateLock);
        m_bAddrKnown = true;
        return;
    }
    // Result 2 is reported as a refusal and other nonzero results as a plain failure; both then
    // take the channel's failure path.
    pOwner->ReportMessage(header->m_result == 2 ? STREAMORA_MSG_ADDR_REFUSED : STREAMORA_MSG_ADDR_FAILED);
    if (CIOChannel* pStill = Owner()) pStill->OnFailure();
}

}  // namespace streamora
