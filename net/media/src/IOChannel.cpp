#include "IOChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "CallbackScope.h"
#include "ConnHold.h"
#include "MediaConn.h"
#include "MediaManager.h"
#include "MediaWire.h"
#include "ReqSvrAddr.h"
#include "netcommon/NetSocket.h"
#include "netcommon/Wire.h"

namespace streamora {

using netcommon::CNetAutoLock;

int StatusMessage(uint32_t nStatus) {
    switch (nStatus) {
        case 0:
            return STREAMORA_MSG_OK;
        case 6:
            return STREAMORA_MSG_STATUS_6;
        case 7:
            return STREAMORA_MSG_STATUS_7;
        default:
            return STREAMORA_MSG_STATUS_OTHER;
    }
}

CIOChannel::CIOChannel() = default;

CIOChannel::~CIOChannel() {
    Stop();
    WaitStopped();
}

void CIOChannel::SetOpenParams(const char* pszDevIdno, int nChannel, int nStreamType, int nExtra) {
    SetDevIdno(pszDevIdno);
    CNetAutoLock lock(&m_paramLock);
    m_nChannel = nChannel;
    m_nStreamType = nStreamType;
    m_nExtra = nExtra;
}

void CIOChannel::SetDevIdno(const char* pszDevIdno) {
    std::string idno = pszDevIdno != nullptr ? pszDevIdno : "";
    idno.resize(std::min(idno.size(), kDeviceIdMaxChars));
    CNetAutoLock lock(&m_paramLock);
    m_devIdno.swap(idno);
}

std::string CIOChannel::DevIdno() const {
    CNetAutoLock lock(&m_paramLock);
    return m_devIdno;
}

int CIOChannel::ChannelNo() const {
    CNetAutoLock lock(&m_paramLock);
    return m_nChannel;
}

int CIOChannel::StreamType() const {
    CNetAutoLock lock(&m_paramLock);
    return m_nStreamType;
}

void CIOChannel::SetRealServer(const char* pszAddr, int nPort) {
    CNetAutoLock lock(&m_fixedLock);
    const std::string addr = pszAddr != nullptr ? pszAddr : "";
    m_fixedAddr = addr.substr(0, 31);
    m_nFixedPort = static_cast<unsigned short>(nPort);
}

bool CIOChannel::GetFixedServer(sockaddr_in* pAddress) {
    CNetAutoLock lock(&m_fixedLock);
    if (m_fixedAddr.empty()) return false;
    std::memset(pAddress, 0, sizeof *pAddress);
    pAddress->sin_family = AF_INET;
    pAddress->sin_port = htons(m_nFixedPort);
    // An address that does not resolve stays 0.0.0.0: the request goes nowhere and times out.
    netcommon::ResolveHostIPv4(m_fixedAddr.c_str(), &pAddress->sin_addr);
    return true;
}

void CIOChannel::SetMsgCallback(void* pUser, MediaMsgCallback pfnCallback) {
    CNetAutoLock lock(&m_msgLock);
    m_pMsgUser = pUser;
    m_pfnMsg = pfnCallback;
}

void CIOChannel::SetDataCallback(void* pUser, RealDataCallback pfnCallback) {
    CNetAutoLock lock(&m_dataLock);
    m_pDataUser = pUser;
    m_pfnData = pfnCallback;
}

void CIOChannel::ReportMessage(int nCode) {
    m_nLastMessage = nCode;
    m_bMessagePending = true;
    CNetAutoLock lock(&m_msgLock);
    CCallbackScope scope(this);
    if (m_pfnMsg != nullptr) m_pfnMsg(nCode, m_pMsgUser);
}

int CIOChannel::GetLastMessage(int* pCode) {
    if (!m_bMessagePending.load()) return 1;
    if (pCode != nullptr) *pCode = m_nLastMessage.load();
    m_bMessagePending = false;
    return 0;
}

void CIOChannel::DeliverData(const uint8_t* pData, int nLength, int nFrameType, int nStampLow, int nStampHigh) {
    CNetAutoLock lock(&m_dataLock);
    CCallbackScope scope(this);
    if (m_pfnData != nullptr) m_pfnData(pData, nLength, nFrameType, nStampLow, nStampHigh, m_pDataUser);
}

int CIOChannel::Start(int nRecvBufferBytes) {
    bool bExpected = false;
    if (!m_bBusy.compare_exchange_strong(bExpected, true)) return 1;
    const int nResult = DoStart(nRecvBufferBytes);
    m_bBusy = false;
    return nResult;
}

int CIOChannel::DoStart(int nRecvBufferBytes) {
    if (m_bStarted.load()) return 1;
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (pManager == nullptr || pManager->GetPool() == nullptr) return 1;  // nothing would ever run it
    if (!WaitOutOfPool()) return 1;
    ReleaseRetired();
    m_bMessagePending = false;

    // What needs memory comes first, while the new objects have no endpoint: running out of it starts nothing
    // and leaves nothing behind. Each is held (attached) before the manager takes it, so its sweep cannot delete
    // it; one the manager did not take is let go and deleted here.
    std::unique_ptr<CReqSvrAddr> pNewReq(NewOrNull<CReqSvrAddr>());
    std::unique_ptr<CMediaConn> pNewMedia(CreateConnection());
    if (pNewReq == nullptr || pNewMedia == nullptr || !pNewMedia->AllocBuffer(nRecvBufferBytes)) return 1;
    const auto handOver = [&](CNetConn* pConn) {
        pConn->Attach(this);
        if (pManager->AddConn(pConn)) return true;
        pConn->Detach();
        return false;
    };
    if (!handOver(pNewReq.get())) return 1;
    CReqSvrAddr* pReqAddr = pNewReq.release();
    if (!handOver(pNewMedia.get())) {
        pReqAddr->Detach();  // the manager's: unheld, its sweep deletes it
        return 1;
    }
    CMediaConn* pMediaConn = pNewMedia.release();
    pReqAddr->Open();
    {
        CNetAutoLock ptrLock(&m_connPtrLock);
        m_pReqAddr = pReqAddr;
        m_pMediaConn = pMediaConn;
    }
    m_bServerFinished = false;
    m_bStopping = false;
    m_hPool = pManager->GetPool();
    if (WORKVAT_AddTPThread(m_hPool.load(), this) != 0) {
        {
            CNetAutoLock ptrLock(&m_connPtrLock);
            m_pReqAddr = nullptr;
            m_pMediaConn = nullptr;
        }
        pMediaConn->Detach();
        pReqAddr->Detach();
        m_hPool = nullptr;
        return 1;
    }
    m_bInPool = true;
    m_bStarted = true;
    return 0;
}

int CIOChannel::Stop() {
    // A Stop that comes while another thread's Start or Stop is in progress returns at once: it typically comes
    // from a callback that the other thread is waiting for, and waiting in turn would deadlock.
    bool bExpected = false;
    if (!m_bBusy.compare_exchange_strong(bExpected, true)) return 1;
    const int nResult = DoStop();
    m_bBusy = false;
    return nResult;
}

int CIOChannel::DoStop() {
    if (!m_bStarted.load()) return 1;
    m_bStopping = true;
    if (CCallbackScope::Current() == this) {
        m_bSelfRemove = true;  // Run takes the channel out of the pool at its next call
    } else {
        WORKVAT_DelTPThread(m_hPool.load(), this);
        m_bInPool = false;
    }
    CReqSvrAddr* pReqAddr = m_pReqAddr.load();
    CMediaConn* pMediaConn = m_pMediaConn.load();
    // Held to the end: once detached and freed by the pool, an object may be deleted by the manager's sweep,
    // and its owner lock must outlive the unlocks below.
    CConnHold holdMedia(pMediaConn);
    CConnHold holdReq(pReqAddr);
    {
        // Under a connection's owner lock none of its callbacks is inside the channel; once detached, none
        // enters it again.
        CNetAutoLock owner(&pMediaConn->OwnerLock());
        pMediaConn->Disconnect();
        {
            CNetAutoLock ptrLock(&m_connPtrLock);
            m_pMediaConn = nullptr;
        }
        pMediaConn->Detach();
    }
    {
        CNetAutoLock owner(&pReqAddr->OwnerLock());
        {
            CNetAutoLock ptrLock(&m_connPtrLock);
            m_pReqAddr = nullptr;
        }
        pReqAddr->Detach();
    }
    {
        // Kept so that WaitStopped can wait out a callback that is still running (the one that called Stop).
        CNetAutoLock ptrLock(&m_connPtrLock);
        pMediaConn->AddRef();
        pReqAddr->AddRef();
        m_pRetiredMedia = pMediaConn;
        m_pRetiredReq = pReqAddr;
    }
    m_bStarted = false;
    return 0;
}

void CIOChannel::ReleaseRetired() {
    CNetConn* pRetired[2];
    {
        CNetAutoLock ptrLock(&m_connPtrLock);
        pRetired[0] = m_pRetiredMedia;
        pRetired[1] = m_pRetiredReq;
        m_pRetiredMedia = nullptr;
        m_pRetiredReq = nullptr;
    }
    for (CNetConn* pConn : pRetired) {
        if (pConn == nullptr) continue;
        {
            // Entering the owner lock waits for a callback still inside the channel.
            CNetAutoLock owner(&pConn->OwnerLock());
        }
        pConn->Release();
    }
}

bool CIOChannel::WaitOutOfPool() {
    while (m_bInPool.load()) {
        if (CCallbackScope::Current() == this) return false;
        CMediaManager* pManager = CMediaManager::GetInstance();
        if (pManager == nullptr || pManager->GetPool() != m_hPool.load()) {
            m_bInPool = false;  // the pool itself has gone: nothing runs the channel any more
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void CIOChannel::WaitStopped() {
    while (m_bBusy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!m_bStarted.load()) WaitOutOfPool();
    ReleaseRetired();
}

void CIOChannel::StopForClose() {
    Stop();
}

int CIOChannel::GetFlowRate(int* pRate) {
    if (pRate == nullptr) return 1;
    CNetAutoLock ptrLock(&m_connPtrLock);
    CMediaConn* pMediaConn = m_pMediaConn.load();
    if (pMediaConn == nullptr) {
        *pRate = 0;
        return 1;
    }
    *pRate = pMediaConn->FlowRate();
    return 0;
}

void CIOChannel::Heartbeat() {
    if (CMediaConn* pMediaConn = m_pMediaConn.load()) pMediaConn->Heartbeat();
}

void CIOChannel::Restart() {
    CMediaConn* pMediaConn = m_pMediaConn.load();
    CReqSvrAddr* pReqAddr = m_pReqAddr.load();
    if (pMediaConn == nullptr || pReqAddr == nullptr) return;
    pMediaConn->Disconnect();
    pReqAddr->Reset();
    pMediaConn->ResetState();
}

int CIOChannel::Run() {
    if (m_bSelfRemove.exchange(false)) {
        // Stopped from inside a callback: leave the pool from here (this Run is the last one).
        WORKVAT_DelTPThread(m_hPool.load(), this);
        m_bInPool = false;
        return 1;
    }
    if (m_bStopping.load()) return 1;
    CReqSvrAddr* pReqAddr = m_pReqAddr.load();
    CMediaConn* pMediaConn = m_pMediaConn.load();
    if (pReqAddr == nullptr || pMediaConn == nullptr) return 1;
    CConnHold holdReq(pReqAddr);
    CConnHold holdMedia(pMediaConn);
    if (m_bServerFinished.load()) {
        OnTick();
        return 1;
    }
    if (pMediaConn->IsReady()) {
        pMediaConn->UpdateFlowRate();
        OnTick();
        return 1;
    }
    if (pMediaConn->IsConnected()) return 1;  // the channel is still being told
    if (pReqAddr->IsAddrKnown()) {
        pMediaConn->ConnectStep();
    } else {
        pReqAddr->Step();
    }
    return 1;
}

CMediaConn* CIOChannel::CreateConnection() {
    return NewOrNull<CMediaConn>();
}

int CIOChannel::BuildLiveRecord(uint8_t* pBuffer, size_t nCapacity) const {
    if (nCapacity < kLiveRecordSize) return 0;
    std::memset(pBuffer, 0, kLiveRecordSize);
    netcommon::WriteU32(pBuffer, m_nRequestType);
    CNetAutoLock lock(&m_paramLock);
    netcommon::WriteText(pBuffer + 4, kDeviceIdField, m_devIdno, kDeviceIdMaxChars);
    netcommon::WriteU32(pBuffer + 36, static_cast<uint32_t>(m_nChannel));
    // Only the stream type's low byte travels, sign-extended.
    netcommon::WriteU32(pBuffer + 40,
                        static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(m_nStreamType & 0xFF))));
    return static_cast<int>(kLiveRecordSize);
}

int CIOChannel::BuildAddressRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildLiveRecord(pBuffer, nCapacity);
}

int CIOChannel::BuildConnectRecord(uint8_t* pBuffer, size_t nCapacity) {
    return BuildLiveRecord(pBuffer, nCapacity);
}

bool CIOChannel::ParseConnectReply(const uint8_t* pData, int nLength, int* pMessage, int* pConsumed) {
    *pConsumed = static_cast<int>(kConnectReplySize);
    if (nLength < static_cast<int>(kConnectReplySize)) {
        *pMessage = STREAMORA_MSG_NO_CONNECTION;
        return false;
    }
    switch (pData[4]) {
        case 0:
        case 2:
            *pMessage = STREAMORA_MSG_CONNECTED;
            return true;
        case 3:
            *pMessage = STREAMORA_MSG_CONNECT_REFUSED_3;
            return false;
        case 5:
            *pMessage = STREAMORA_MSG_CONNECT_REFUSED_5;
            return false;
        default:
            *pMessage = STREAMORA_REAL_MSG_UNKNOW;
            return false;
    }
}

void CIOChannel::OnConnected() {}
void CIOChannel::OnRecvPack(const uint8_t*, const uint8_t*, int) {}
void CIOChannel::OnTick() {}
void CIOChannel::OnDisConn() {}

void CIOChannel::OnAddrReply(const uint8_t* pRecord, uint32_t nCodec) {
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (CMediaConn* pMediaConn = m_pMediaConn.load()) {
        pMediaConn->SetAddrRecord(pRecord, pManager != nullptr ? pManager->GetDirSvrAddr() : std::string());
    }
    m_nTalkCodec = nCodec;
}

void CIOChannel::OnFailure() {
    CMediaConn* pMediaConn = m_pMediaConn.load();
    CReqSvrAddr* pReqAddr = m_pReqAddr.load();
    if (pMediaConn == nullptr || pReqAddr == nullptr) return;
    if (m_bReconnect) {
        pReqAddr->Reset();
        pMediaConn->ResetState();
    } else {
        m_bStopping = true;
        pMediaConn->Disconnect();
    }
}

}  // namespace streamora
