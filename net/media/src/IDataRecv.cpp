#include "IDataRecv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace streamora {

using namespace netcommon;

namespace {
constexpr int kTries = 2;
constexpr int kReadBytes = 5840;
constexpr int kSendBufferBytes = 102400;
constexpr int kRecvBufferBytes = 4096000;
constexpr size_t kConnRequestTotal = kCtrlHeaderSize + kRecvRequestSize;
static_assert(kConnRequestTotal == 412);
static_assert(kDataAddrRequestSize == 4 + kRecvRequestSize + 40);
}  // namespace

CIDataRecv::CIDataRecv() {
    m_frames.Allocate(kFrameBufferMinCapacity);
}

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
    if (m_thread.HasThread()) return 0;
    m_bEnd = false;
    m_frames.Reset();
    {
        CNetAutoLock lock(&m_counterLock);
        m_nRecvBytes = 0;
        m_nFlowRate = 0;
        m_nRateTick = GetTickCount();
    }
    m_bMsgPending = false;
    return m_thread.Start(&CIDataRecv::Routine, this);
}

int CIDataRecv::StopWorker() {
    if (!m_thread.HasThread()) return 0;
    m_thread.Stop(100);
    return 1;
}

int CIDataRecv::FlowRate() {
    CNetAutoLock lock(&m_counterLock);
    return m_nFlowRate;
}

void CIDataRecv::Report(int nMsg, int nParam) {
    if (m_thread.IsStopSet()) return;  // nothing follows a Stop, also one from inside a callback
    m_nLastMsg = nMsg;
    m_nLastParam = nParam;
    m_bMsgPending = true;
    CNetAutoLock lock(&m_msgLock);
    if (m_pfnMsg != nullptr) m_pfnMsg(nMsg, nParam, m_pMsgUser);
}

DWORD CIDataRecv::Routine(void* pSelf) {
    static_cast<CIDataRecv*>(pSelf)->RecvProcess();
    return 0;
}

void CIDataRecv::CloseSocket() {
    if (m_nSocket != kNoSocket) netcommon::CloseSocket(m_nSocket);
    m_nSocket = kNoSocket;
}

// 0 with the reply stored; -1 when stopped; else the code.
int CIDataRecv::RequireServer() {
    const NetTiming timing = GetNetTiming();
    const std::string session = SessionText();
    const std::string address = ServerAddress();
    const unsigned short port = ServerPort();
    uint8_t body[kDataAddrRequestSize] = {};
    WriteU32(&body[0], 2);
    std::memcpy(&body[4], m_request, kRecvRequestSize);
    for (int n = 0; n < kTries && !m_thread.IsStopSet(); ++n) {
        NetRequest request;
        request.session = session.c_str();
        request.mainType = 3;
        request.subType = 1;
        request.sequence = static_cast<uint16_t>(n + 1);
        request.body = body;
        request.bodyLength = sizeof body;
        request.replySubType = 2;
        uint8_t result = 0;
        std::vector<uint8_t> reply;
        if (NetRequestUdp(request, &result, &reply, address.c_str(), port, m_thread.StopFd()) == 0) {
            if (result != 0) return result;
            if (reply.size() >= kDataAddrReplySize) {
                std::memcpy(m_addrReply, reply.data(), kDataAddrReplySize);
                return 0;
            }
        }
        if (n + 1 < kTries && m_thread.WaitStop(timing.dataAddrRetryMs)) break;
    }
    return m_thread.IsStopSet() ? -1 : kTransErrRequest;
}

int CIDataRecv::ConnectServer(bool* pRetry) {
    const NetTiming timing = GetNetTiming();
    *pRetry = true;
    const auto record = ServerAddrRecord::Parse(std::span<const uint8_t>(m_addrReply + 4, kServerAddrRecordSize));
    if (!record) return kTransErrRequest;
    std::vector<std::string> list;
    BuildServerAddrList(list, *record, ServerAddress());
    int s = kNoSocket;
    if (ConnectToAny(&s, list, record->port, &m_thread) != 0) return kTransErrRequest;
    SetSocketSendBuffer(s, kSendBufferBytes);
    SetSocketRecvBuffer(s, kRecvBufferBytes);
    uint8_t request[kConnRequestTotal] = {};
    const std::string session = SessionText();
    CCtrlHeader::Build(request, 3, 5, kConnRequestTotal, session.c_str(), 0);
    std::memcpy(&request[kCtrlHeaderSize], m_request, kRecvRequestSize);
    if (SendAll(s, request, sizeof request, timing.dataSendMs, m_thread.StopFd()) != static_cast<int>(sizeof request)) {
        netcommon::CloseSocket(s);
        return kTransErrRequest;
    }
    uint8_t header[kCtrlHeaderSize];
    size_t got = 0;
    while (got < sizeof header) {
        const int n = RecvWithTimeout(s, header + got, sizeof header - got, timing.dataReplyMs, m_thread.StopFd());
        if (n <= 0) {
            netcommon::CloseSocket(s);
            return kTransErrRequest;
        }
        got += static_cast<size_t>(n);
    }
    if (!CCtrlHeader::IsReply(header, 3, 6)) {
        netcommon::CloseSocket(s);
        return kTransErrRequest;
    }
    const uint8_t result = header[4];
    if (result == 0) {
        m_nSocket = s;
        return 0;
    }
    netcommon::CloseSocket(s);
    *pRetry = result == kTransErrBusy;
    return result;
}

void CIDataRecv::RecvProcess() {
    const int nAddrError = RequireServer();
    if (nAddrError < 0 || m_thread.IsStopSet()) return;
    if (nAddrError != 0) {
        Report(kTransMsgFailed, nAddrError);
        return;
    }
    const NetTiming timing = GetNetTiming();
    int nLast = kTransErrRequest;
    for (int n = 0; n < kTries && !m_thread.IsStopSet(); ++n) {
        OnReconnect();
        bool bRetry = false;
        nLast = ConnectServer(&bRetry);
        if (nLast != 0) {
            if (!bRetry) break;
            if (n + 1 < kTries && m_thread.WaitStop(timing.dataReconnectMs)) break;
            continue;
        }
        nLast = RecvFromSvr();
        if (nLast == 0) break;
    }
    if (!m_thread.IsStopSet() && nLast != 0) Report(kTransMsgFailed, nLast);
}

bool CIDataRecv::HandleFrames(int* pResult) {
    while (!m_thread.IsStopSet()) {
        const auto frame = m_frames.NextFrame();
        if (!frame) break;
        const FrameDesc f = *frame;
        const uint8_t* pPayload = f.data + kStreamFrameHeadSize;
        const int nPayload = f.length - static_cast<int>(kStreamFrameHeadSize);
        switch (f.type) {
            case kFrameAllSent:
                m_frames.Consume(f);
                if (!m_bEnd) {
                    m_bEnd = true;
                    Report(kTransMsgComplete, 0);
                }
                *pResult = 0;
                return true;
            case kFrameError: {
                m_frames.Consume(f);
                const int nCode = nPayload >= 4 ? static_cast<int>(ReadU32(pPayload)) : kTransErrLost;
                if (nCode == kTransErrReconnect) {
                    *pResult = nCode;
                    return true;
                }
                Report(kTransMsgFailed, nCode);
                m_bEnd = true;
                *pResult = 0;
                return true;
            }
            case kFrameData:
                if (nPayload >= 8) OnData(pPayload, pPayload + 8, nPayload - 8);
                if (m_bEnd) {
                    // A hook ended the transfer (its own message is out).
                    m_frames.Consume(f);
                    *pResult = 0;
                    return true;
                }
                break;
            default:
                break;
        }
        m_frames.Consume(f);
    }
    m_frames.Compact();
    return false;
}

int CIDataRecv::RecvFromSvr() {
    const NetTiming timing = GetNetTiming();
    m_frames.Reset();
    DWORD nHeartbeatTick = GetTickCount();
    DWORD nReceiveTick = nHeartbeatTick;
    int nResult = 0;
    std::vector<uint8_t> buffer(kReadBytes);
    while (!m_thread.IsStopSet() && !m_bEnd) {
        const int nReady = WaitSocket(m_nSocket, 0, timing.dataRecvWaitMs, m_thread.StopFd());
        if (nReady == kWaitStopped) break;
        if (nReady > 0) {
            const int n = RecvOnce(m_nSocket, buffer.data(), buffer.size());
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) {
                nResult = kTransErrLost;
                break;
            }
            nReceiveTick = GetTickCount();
            {
                CNetAutoLock lock(&m_counterLock);
                m_nRecvBytes += static_cast<uint64_t>(n);
                if (HasTickElapsed(m_nRateTick, 1000)) {
                    const DWORD nNow = GetTickCount();
                    const DWORD nSeconds = std::max<DWORD>(1, (nNow - m_nRateTick) / 1000);
                    m_nFlowRate = static_cast<int>(m_nRecvBytes / nSeconds / 1024);
                    m_nRecvBytes = 0;
                    m_nRateTick = nNow;
                }
            }
            if (m_frames.Append(buffer.data(), n) != 0) {
                Report(kTransMsgFailed, kTransErrLost);
                m_bEnd = true;
                break;
            }
            if (HandleFrames(&nResult)) break;
        } else if (nReady < 0) {
            nResult = kTransErrLost;
            break;
        } else if (HasTickElapsed(nReceiveTick, timing.dataSilenceMs)) {
            nResult = kTransErrLost;
            break;
        }
        if (HasTickElapsed(nHeartbeatTick, timing.dataRecvHeartbeatMs)) {
            uint8_t heartbeat[kStreamFrameHeadSize];
            CStreamFrame::Build(heartbeat, kFrameHeartbeat, kStreamFrameHeadSize);
            SendAll(m_nSocket, heartbeat, sizeof heartbeat, timing.dataCloseSendMs, m_thread.StopFd());
            nHeartbeatTick = GetTickCount();
        }
    }
    if (m_bEnd) {
        uint8_t stop[kStreamFrameHeadSize];
        CStreamFrame::Build(stop, kFrameClientClose, kStreamFrameHeadSize);
        SendAll(m_nSocket, stop, sizeof stop, timing.dataCloseSendMs, m_thread.StopFd());
        nResult = 0;
    }
    CloseSocket();
    return nResult;
}

}  // namespace streamora
