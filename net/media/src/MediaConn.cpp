/*
 * Connects to a media server, exchanges the connect request and reply, and passes the stream
 * frames that follow to the owning channel. ConnectStep is polled and moves through three states:
 * connecting to an address, waiting for the 48-byte reply, connected. The socket belongs to this
 * class until OpenTcpEndpoint succeeds, then to the pool, whose receive callbacks enter at
 * ProcRecvData. State changes are made under m_stateLock, which is released before the channel is
 * called, because the channel may call back into this class; the channel itself is reached under
 * the owner lock.
 */
#include "MediaConn.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "IOChannel.h"
#include "MediaManager.h"
#include "MediaTiming.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

CMediaConn::CMediaConn() : CNetConn(false), m_nRateTick(GetTickCount()) {}

CMediaConn::~CMediaConn() {
    CNetAutoLock lock(&m_stateLock);
    CloseSocket();
}

bool CMediaConn::AllocBuffer(int nBytes) {
    try {
        m_frameBuffer.Allocate(nBytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;  // the connection is not used then
    }
}

// A record that does not parse leaves an empty address list and port 0. This is also the one place
// that sets the address index back to 0.
void CMediaConn::SetAddrRecord(const uint8_t* pRecord, const std::string& userSvrAddr) {
    CNetAutoLock lock(&m_stateLock);
    std::memcpy(m_record, pRecord, kMediaAddrRecordSize);
    const auto server = netcommon::ServerAddrRecord::Parse(
        std::span<const uint8_t>(m_record + kMediaAddrServerOffset, netcommon::kServerAddrRecordSize));
    m_addrList.clear();
    m_nPort = 0;
    if (server) {
        netcommon::BuildServerAddrList(m_addrList, *server, userSvrAddr);
        m_nPort = server->port;
    }
    m_nAddrIndex = 0;
}

bool CMediaConn::IsConnected() {
    CNetAutoLock lock(&m_stateLock);
    return m_bConnected;
}

bool CMediaConn::IsReady() {
    CNetAutoLock lock(&m_stateLock);
    return m_bConnected && m_bChannelTold;
}

bool CMediaConn::IsWaitingReply() {
    CNetAutoLock lock(&m_stateLock);
    return m_bWaitingReply;
}

std::string CMediaConn::CurrentAddress() {
    CNetAutoLock lock(&m_stateLock);
    return m_currentAddr;
}

std::vector<std::string> CMediaConn::AddressList() {
    CNetAutoLock lock(&m_stateLock);
    return m_addrList;
}

// Touches only a socket still owned here. After the hand-over to the pool m_nSocket is -1, so the
// pool's descriptor is not closed by mistake.
void CMediaConn::CloseSocket() {
    if (m_nSocket >= 0) ::close(m_nSocket);
    m_nSocket = -1;
    m_bConnecting = false;
}

// Tries the address at the current index. On NextAddress a socket may still be stored in
// m_nSocket; the CloseSocket at the head of the next attempt releases it.
CMediaConn::Step CMediaConn::StartConnect() {
    CloseSocket();
    m_currentAddr = m_nAddrIndex < m_addrList.size() ? m_addrList[m_nAddrIndex] : std::string();
    if (m_currentAddr.size() > 63) m_currentAddr.resize(63);
    in_addr address{};
    if (netcommon::ResolveHostIPv4(m_currentAddr.c_str(), &address) != 0) return Step::NextAddress;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return Step::NextAddress;
    netcommon::SetSocketNonBlocking(s);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_nPort);
    to.sin_addr = address;
    m_nSocket = s;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return Step::Connected;
    // A non-blocking connect normally ends here with EINPROGRESS; ConnectStep then polls it until
    // it finishes or its time runs out.
    if (errno != EINPROGRESS) return Step::NextAddress;
    m_nConnectStartTick = GetTickCount();
    m_bConnecting = true;
    return Step::None;
}

CMediaConn::Step CMediaConn::NextAddress() {
    // Refused addresses may fail at once; walk on without recursion until one is pending or the list ends.
    for (;;) {
        CloseSocket();
        // Adding 1 to the index, not subtracting 1 from the size, makes an empty list fail too:
        // the unsigned size 0 would wrap. With three addresses, index 2 is the last one tried.
        if (m_nAddrIndex + 1 >= m_addrList.size()) return Step::Fail;
        ++m_nAddrIndex;
        const Step step = StartConnect();
        if (step != Step::NextAddress) return step;
    }
}

void CMediaConn::ConnectStep() {
    const MediaTiming timing = GetMediaTiming();
    // The outcome is only noted under the lock and acted on after it is released, since
    // OnSocketConnected and Fail take m_stateLock themselves and call the channel.
    Step step = Step::None;
    {
        CNetAutoLock lock(&m_stateLock);
        if (m_bConnected) return;
        if (m_bWaitingReply) {
            if (netcommon::HasTickElapsed(m_nStateTick, timing.connectReplyMs)) step = Step::Fail;
        } else if (m_bConnecting) {
            const int nReady = netcommon::WaitSocket(m_nSocket, 1, 0);
            if (nReady > 0) {
                int nError = 0;
                socklen_t nSize = sizeof nError;
                // A socket becomes ready when its connect fails as well as when it succeeds;
                // SO_ERROR tells which, and a failure moves on to the next address.
                if (::getsockopt(m_nSocket, SOL_SOCKET, SO_ERROR, &nError, &nSize) != 0) nError = errno;
                step = nError == 0 ? Step::Connected : NextAddress();
            } else if (netcommon::HasTickElapsed(m_nConnectStartTick, timing.connectAddrMs)) {
                step = NextAddress();
            }
        } else if (IsFreed()) {
            // Idle, and the pool has let go of the endpoint of an earlier attempt.
            step = StartConnect();
            if (step == Step::NextAddress) step = NextAddress();
        }
    }
    if (step == Step::Connected) OnSocketConnected();
    if (step == Step::Fail) Fail(STREAMORA_MSG_NO_CONNECTION);
}

void CMediaConn::ConnectWithoutSocket() {
    m_frameBuffer.Reset();
    m_replyBytes.clear();
    {
        CNetAutoLock lock(&m_stateLock);
        CloseSocket();
        m_bConnected = false;
        m_bWaitingReply = true;
        m_nStateTick = GetTickCount();
    }
    OnConnSuc();
}

void CMediaConn::OnSocketConnected() {
    int nSocket;
    {
        CNetAutoLock lock(&m_stateLock);
        nSocket = m_nSocket;
    }
    // Both receive buffers are emptied before the endpoint exists, because from then on the pool's
    // callbacks may use them.
    m_frameBuffer.Reset();
    m_replyBytes.clear();
    if (!OpenTcpEndpoint(nSocket)) {
        Step step;
        {
            CNetAutoLock lock(&m_stateLock);
            step = NextAddress();
        }
        if (step == Step::Connected) {
            // The next address connected at once. Each such call has moved the index forward, so
            // the depth is bounded by the address list. A connect still pending is left to
            // ConnectStep.
            OnSocketConnected();
        } else if (step == Step::Fail) {
            Fail(STREAMORA_MSG_NO_CONNECTION);
        }
        return;
    }
    {
        CNetAutoLock lock(&m_stateLock);
        m_nSocket = -1;  // the pool's now
        m_bConnecting = false;
        // Set before OnConnSuc sends the request: ProcRecvData drops bytes that arrive while the
        // connection is neither waiting nor connected.
        m_bWaitingReply = true;
        m_nStateTick = GetTickCount();
    }
    OnConnSuc();
}

void CMediaConn::OnConnSuc() {
    CNetAutoLock owner(&OwnerLock());
    CIOChannel* pOwner = Owner();
    CMediaManager* pManager = CMediaManager::GetInstance();
    if (pOwner == nullptr || pManager == nullptr) {
        // The channel let go while the connect completed: the new endpoint is nobody's.
        CloseEndpoint();
        return;
    }
    SOCKVAT_IOBUFFER buffer;
    // Without a buffer no request goes out. The waiting flag stays set, so ConnectStep fails the
    // attempt once connectReplyMs has passed; the same covers a failed SendBuffer below.
    if (SOCKVAT_GetNetIOBuffer(&buffer) != 0) return;
    auto* p = reinterpret_cast<uint8_t*>(buffer.pBuf);
    const size_t nMaxBody = std::min<size_t>(buffer.wCapacity - netcommon::kCtrlHeaderSize, kChannelRecordMaxSize);
    std::memset(p, 0, netcommon::kCtrlHeaderSize + nMaxBody);
    // The channel's return value is held between 0 and the room available, so a negative length
    // sends the header alone and a large one cannot pass the buffer's end.
    const int nBody =
        std::clamp(pOwner->BuildConnectRecord(p + netcommon::kCtrlHeaderSize, nMaxBody), 0, static_cast<int>(nMaxBody));
    const uint32_t nTotal = static_cast<uint32_t>(netcommon::kCtrlHeaderSize + nBody);
    netcommon::CCtrlHeader::Build(p, kMainMedia, static_cast<uint16_t>(pOwner->ConnectSubType()), nTotal,
                                  pManager->GetSession().c_str(), NextSequence());
    buffer.wLength = static_cast<unsigned short>(nTotal);
    SendBuffer(&buffer, nullptr);
}

// Leaves the waiting and connected flags as they are; ResetState clears them.
void CMediaConn::Fail(int nCode) {
    CloseEndpoint();
    {
        CNetAutoLock lock(&m_stateLock);
        CloseSocket();
    }
    CNetAutoLock owner(&OwnerLock());
    if (CIOChannel* pOwner = Owner()) pOwner->ReportMessage(nCode);
    // The owner is asked for again because the message just reported may have made the channel let
    // go.
    if (CIOChannel* pOwner = Owner()) pOwner->OnFailure();
}

void CMediaConn::ResetState() {
    CNetAutoLock lock(&m_stateLock);
    CloseSocket();
    m_bWaitingReply = false;
    m_bConnected = false;
    m_nConnectStartTick = m_nStateTick = GetTickCount();
    m_nLastRecvTick = m_nLastSendTick = GetTickCount();
}

void CMediaConn::Disconnect() {
    bool bWasConnected;
    {
        CNetAutoLock lock(&m_stateLock);
        bWasConnected = m_bConnected;
        // Cleared under the lock before the stop frame is sent, so a second Disconnect does not
        // send another. The frame must go out before the endpoint is closed.
        m_bConnected = false;
        m_bWaitingReply = false;
        CloseSocket();
    }
    if (bWasConnected) SendStop();
    CloseEndpoint();
}

int CMediaConn::SendFrame(int nType, const uint8_t* pPayload, uint16_t nPayloadLength) {
    const size_t nTotal = netcommon::kStreamFrameHeadSize + nPayloadLength;
    // A frame is never split: one that does not fit a single pool buffer is refused with 1.
    if (nTotal > SOCKVAT_IOBUFFER_SIZE) return 1;
    SOCKVAT_IOBUFFER buffer;
    if (SOCKVAT_GetNetIOBuffer(&buffer) != 0) return 1;
    auto* p = reinterpret_cast<uint8_t*>(buffer.pBuf);
    netcommon::CStreamFrame::Build(p, nType, static_cast<uint16_t>(nTotal));
    if (nPayloadLength > 0) std::memcpy(p + netcommon::kStreamFrameHeadSize, pPayload, nPayloadLength);
    buffer.wLength = static_cast<unsigned short>(nTotal);
    return SendBuffer(&buffer, nullptr);
}

// Splits the data by buffer capacity: at a capacity of 1000, 2500 bytes go as 1000, 1000 and 500.
// A failure midway returns 1 with the earlier pieces already handed over.
int CMediaConn::SendBytes(const uint8_t* pData, size_t nLength) {
    while (nLength > 0) {
        SOCKVAT_IOBUFFER buffer;
        if (SOCKVAT_GetNetIOBuffer(&buffer) != 0) return 1;
        const size_t n = std::min<size_t>(nLength, buffer.wCapacity);
        std::memcpy(buffer.pBuf, pData, n);
        buffer.wLength = static_cast<unsigned short>(n);
        if (SendBuffer(&buffer, nullptr) != 0) return 1;
        pData += n;
        nLength -= n;
    }
    return 0;
}

int CMediaConn::SendStop() {
    SendFrame(netcommon::kFrameClientClose, nullptr, 0);
    return 1;
}

// The result 1 also covers "not connected" and "not due yet", so it does not by itself mean a send
// error.
int CMediaConn::Heartbeat() {
    if (!IsConnected() || !netcommon::HasTickElapsed(LastSendTick(), GetMediaTiming().heartbeatMs)) return 1;
    return SendFrame(kFrameHeartbeat, nullptr, 0);
}

void CMediaConn::ResetCounters() {
    CNetAutoLock lock(&m_counterLock);
    m_nRecvBytes = 0;
    m_nFlowRate = 0;
    m_nRateTick = GetTickCount();
}

void CMediaConn::UpdateFlowRate() {
    CNetAutoLock lock(&m_counterLock);
    if (!netcommon::HasTickElapsed(m_nRateTick, GetMediaTiming().flowRateMs)) return;
    const DWORD nNow = GetTickCount();
    // Whole seconds, at least 1 so that the division below is defined. 614400 bytes in 2900 ms
    // count as 2 seconds and give 300 KB per second. The unsigned tick difference stays right when
    // the tick counter wraps.
    const DWORD nSeconds = std::max<DWORD>(1, (nNow - m_nRateTick) / 1000);
    m_nFlowRate = static_cast<int>(m_nRecvBytes / nSeconds / 1024);
    m_nRateTick = nNow;
    m_nRecvBytes = 0;
}

int CMediaConn::FlowRate() {
    CNetAutoLock lock(&m_counterLock);
    return m_nFlowRate;
}

void CMediaConn::ProcRecvData(const uint8_t* pData, int nLength, int, const sockaddr_in*) {
    if (nLength <= 0) return;
    if (IsWaitingReply()) {
        // The reply may come in pieces; its 48 bytes are gathered before they are judged.
        const size_t nWanted = kConnectReplySize - m_replyBytes.size();
        // Takes no more than the reply still lacks. If 30 bytes came first and 100 follow, 18
        // complete the reply and the other 82 go on to ProcessFrames as stream data.
        const size_t nTake = std::min<size_t>(nWanted, static_cast<size_t>(nLength));
        m_replyBytes.insert(m_replyBytes.end(), pData, pData + nTake);
        pData += nTake;
        nLength -= static_cast<int>(nTake);
        if (m_replyBytes.size() < kConnectReplySize) return;
        if (m_replyBytes[0] != netcommon::kCtrlHeaderMark || m_replyBytes[1] != netcommon::kCtrlHeaderVersion) {
            Fail(STREAMORA_MSG_NO_CONNECTION);
            return;
        }
        CNetAutoLock owner(&OwnerLock());
        CIOChannel* pOwner = Owner();
        if (pOwner == nullptr) return;
        int nMessage = 0;
        int nConsumed = 0;
        if (!pOwner->ParseConnectReply(m_replyBytes.data(), static_cast<int>(m_replyBytes.size()), &nMessage,
                                       &nConsumed)) {
            Fail(nMessage);
            return;
        }
        pOwner->ReportMessage(nMessage);
        if (!MarkConnected()) return;  // stopped or reset from the message callback
        if (nLength == 0) return;
    }
    // Checked even after a successful reply, because the channel may have disconnected during
    // OnConnected, in which case MarkConnected still returns true.
    if (!IsConnected()) return;
    ProcessFrames(pData, nLength);
}

bool CMediaConn::MarkConnected() {
    uint32_t nConnection;
    {
        CNetAutoLock lock(&m_stateLock);
        if (!m_bWaitingReply) return false;
        m_bWaitingReply = false;
        m_bConnected = true;
        m_bChannelTold = false;
        // Numbers this connection. If OnConnected leads to a reset and a new connection, the
        // number has moved on, say from 1 to 2, and the older call does not mark the newer one as
        // told.
        nConnection = ++m_nConnection;
    }
    m_nLastRecvTick = m_nLastSendTick = GetTickCount();
    ResetCounters();
    {
        CNetAutoLock owner(&OwnerLock());
        if (CIOChannel* pOwner = Owner()) pOwner->OnConnected();
    }
    CNetAutoLock lock(&m_stateLock);
    // A reset meanwhile leaves the next connection to tell the channel itself.
    if (m_bConnected && m_nConnection == nConnection) m_bChannelTold = true;
    return true;
}

void CMediaConn::ProcessFrames(const uint8_t* pData, int nLength) {
    {
        CNetAutoLock lock(&m_counterLock);
        m_nRecvBytes += static_cast<uint64_t>(nLength);
    }
    m_frameBuffer.Append(pData, nLength);  // a block that does not fit is dropped
    while (auto frame = m_frameBuffer.NextFrame()) {
        {
            // Taken anew for each frame, so the channel can let go between two frames; the loop
            // then ends, and the next connect empties the buffer.
            CNetAutoLock owner(&OwnerLock());
            CIOChannel* pOwner = Owner();
            if (pOwner == nullptr) return;
            const uint8_t* pPayload = frame->data + netcommon::kStreamFrameHeadSize;
            // The frame length includes the head, which is subtracted to get the payload size.
            const int nPayload = frame->length - static_cast<int>(netcommon::kStreamFrameHeadSize);
            if (frame->type == kFrameStatus) {
                // A status frame without its 4-byte status says nothing.
                if (nPayload >= 4) pOwner->ReportMessage(StatusMessage(netcommon::ReadU32(pPayload)));
            } else {
                pOwner->OnRecvPack(frame->data, pPayload, nPayload);
            }
        }
        // The channel reads the frame in place, so its bytes are released only after the call
        // returns.
        m_frameBuffer.Consume(*frame);
    }
    m_frameBuffer.Compact();
}

void CMediaConn::OnDisconnected() {
    ResetCounters();
    CNetAutoLock owner(&OwnerLock());
    CIOChannel* pOwner = Owner();
    if (pOwner == nullptr) return;
    // During a stop the loss of the connection is expected, so the message and OnDisConn are left
    // out; OnFailure runs either way while there is an owner.
    if (!pOwner->IsStopping()) {
        pOwner->ReportMessage(STREAMORA_MSG_NO_CONNECTION);
        if (CIOChannel* pStill = Owner()) pStill->OnDisConn();
    }
    if (CIOChannel* pStill = Owner()) pStill->OnFailure();
}

}  // namespace streamora
