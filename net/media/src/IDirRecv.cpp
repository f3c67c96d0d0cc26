/*
 * Runs one request and its reply stream on a worker thread. RecvProcess may first fetch an address
 * record through RequireServer, then lets the subclass's RequestStep connect and ask, and finally
 * hands the socket to RecvFromSvr, which cuts the bytes into frames and passes data frames to
 * OnData. Report stores the outcome for polling and calls the callback, but does nothing once a
 * stop is set. The hooks run on the worker thread, so a subclass has to stop the worker before its
 * own members are destroyed.
 */
#include "IDirRecv.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "IDataRecv.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/DataServer.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace streamora {

using namespace netcommon;

namespace {
constexpr int kTries = 2;
constexpr int kReadBytes = 2920;
constexpr uint16_t kSubSearchAddr = 18;
constexpr uint16_t kSubSearchAddrReply = 19;
}  // namespace

CIDirRecv::CIDirRecv() {
    m_frames.Allocate(kFrameBufferMinCapacity);
}

CIDirRecv::~CIDirRecv() {
    StopWorker();
}

void CIDirRecv::SetMsgCallback(void* pUser, TransMsgCallback pfnCallback) {
    CNetAutoLock lock(&m_msgLock);
    m_pfnMsg = pfnCallback;
    m_pMsgUser = pUser;
}

int CIDirRecv::GetLastMessage(int* pMsg, int* pParam) {
    if (!m_bMsgPending.load()) return 1;
    if (pMsg != nullptr) *pMsg = m_nLastMsg.load();
    if (pParam != nullptr) *pParam = m_nLastParam.load();
    m_bMsgPending = false;
    return 0;
}

int CIDirRecv::StartWorker() {
    if (m_thread.HasThread()) return 0;
    m_bMsgPending = false;
    m_frames.Reset();
    return m_thread.Start(&CIDirRecv::Routine, this);
}

int CIDirRecv::StopWorker() {
    if (!m_thread.HasThread()) return 0;
    m_thread.Stop(100);
    return 1;
}

void CIDirRecv::Report(int nMsg, int nParam) {
    if (m_thread.IsStopSet()) return;  // nothing follows a Stop, also one from inside a callback
    m_nLastMsg = nMsg;
    m_nLastParam = nParam;
    // Set after both values, so a poll that sees the flag finds them written.
    m_bMsgPending = true;
    CNetAutoLock lock(&m_msgLock);
    if (m_pfnMsg != nullptr) m_pfnMsg(nMsg, nParam, m_pMsgUser);
}

DWORD CIDirRecv::Routine(void* pSelf) {
    static_cast<CIDirRecv*>(pSelf)->RecvProcess();
    return 0;
}

int CIDirRecv::RequireServer() {
    const DataAddrRequest request{.session = SessionText(),
                                  .address = ServerAddress(),
                                  .port = ServerPort(),
                                  .kind = kAddrKindSearch,
                                  .record = {},  // the kind alone
                                  .tries = kTries,
                                  .numberTries = true,
                                  .subType = kSubSearchAddr,
                                  .replySubType = kSubSearchAddrReply};
    return RequestDataServer(request, &m_thread, m_addrReply);
}

void CIDirRecv::RecvProcess() {
    if (m_bUseAddrRequest) {
        const int nError = RequireServer();
        // A negative result ends the worker without a message.
        if (nError < 0 || m_thread.IsStopSet()) return;
        if (nError != 0) {
            Report(kTransMsgFailed, nError);
            return;
        }
    }
    const NetTiming timing = GetNetTiming();
    int nSocket = kNoSocket;
    int nCode = kTransErrRequest;
    // A first try that fails with bRetry set is followed by a pause and one more try; without
    // bRetry its code is final.
    for (int n = 0; n < kTries && !m_thread.IsStopSet(); ++n) {
        bool bRetry = false;
        nCode = RequestStep(&nSocket, &bRetry);
        if (nCode == 0) break;
        if (!bRetry || m_thread.WaitStop(timing.dataReconnectMs)) break;
    }
    if (m_thread.IsStopSet()) {
        // A stop can arrive just after a try succeeded; the connected socket then still has to be
        // closed here.
        if (nSocket != kNoSocket) netcommon::CloseSocket(nSocket);
        return;
    }
    if (nCode != 0) {
        Report(kTransMsgFailed, nCode != 0 ? nCode : kTransErrRequest);
        return;
    }
    const int nResult = RecvFromSvr(nSocket);
    netcommon::CloseSocket(nSocket);
    // RecvFromSvr also returns 0 on a stop, so this check keeps an interrupted stream from being
    // reported as complete.
    if (m_thread.IsStopSet()) return;
    if (nResult == 0) {
        Report(kTransMsgComplete, 0);
    } else {
        Report(kTransMsgFailed, nResult);
    }
}

int CIDirRecv::RecvFromSvr(int nSocket) {
    const NetTiming timing = GetNetTiming();
    m_frames.Reset();
    DWORD nHeartbeatTick = GetTickCount();
    DWORD nReceiveTick = nHeartbeatTick;
    std::vector<uint8_t> buffer(kReadBytes);
    bool bFinished = false;
    while (!m_thread.IsStopSet() && !bFinished) {
        const int nReady = WaitSocket(nSocket, 0, timing.dataRecvWaitMs, m_thread.StopFd());
        if (nReady == kWaitStopped) return 0;
        if (nReady > 0) {
            const int n = RecvOnce(nSocket, buffer.data(), buffer.size());
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            // 0 means the peer closed the connection; before the end frame that counts as lost.
            if (n <= 0) return kTransErrLost;
            nReceiveTick = GetTickCount();
            if (m_frames.Append(buffer.data(), n) != 0) return kTransErrLost;
            // One read can hold several frames or only part of one, so whole frames are taken
            // until none is left.
            while (!m_thread.IsStopSet()) {
                const auto frame = m_frames.NextFrame();
                if (!frame) break;
                const FrameDesc f = *frame;
                const uint8_t* pPayload = f.data + kStreamFrameHeadSize;
                // Excludes the frame head. A data frame needs at least 8 bytes here for its two
                // head words; a payload of 20 leaves 12 for pData.
                const int nPayload = f.length - static_cast<int>(kStreamFrameHeadSize);
                if (f.type == kFrameAllSent) {
                    // Frames behind the end frame in the same read are still consumed but no
                    // longer delivered.
                    bFinished = true;
                } else if (f.type == kFrameData && !bFinished && nPayload >= 8) {
                    OnData(pPayload, pPayload + 8, nPayload - 8);
                }
                m_frames.Consume(f);
            }
            m_frames.Compact();
        } else if (nReady < 0) {
            return kTransErrLost;
        } else if (HasTickElapsed(nReceiveTick, timing.dataSilenceMs)) {
            // Only silence since the last received bytes ends the stream; a single wait that times
            // out does not.
            return kTransErrLost;
        }
        if (!bFinished && HasTickElapsed(nHeartbeatTick, timing.queryHeartbeatMs)) {
            uint8_t heartbeat[kStreamFrameHeadSize];
            CStreamFrame::Build(heartbeat, kFrameHeartbeat, kStreamFrameHeadSize);
            // The result isn't checked: a broken connection shows up at a later read or as
            // silence.
            SendAll(nSocket, heartbeat, sizeof heartbeat, timing.dataCloseSendMs, m_thread.StopFd());
            nHeartbeatTick = GetTickCount();
        }
    }
    return 0;
}

}  // namespace streamora
