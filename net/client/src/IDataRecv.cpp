#include "IDataRecv.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "IDirLogin.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

using namespace netcommon;

namespace {
constexpr int kRecvTries = 2;
constexpr size_t kConnRequestTotal = kCtrlHeaderSize + kRecvRequestSize;  // 412
static_assert(kConnRequestTotal == 412);
static_assert(kDataAddrRequestSize == 4 + kRecvRequestSize + 40);
}  // namespace

CIDataRecv::CIDataRecv() {
    m_frames.Allocate(10240);
}

CIDataRecv::~CIDataRecv() {
    Stop();
}

void CIDataRecv::SetRequest(const char* devIdno, int32_t kind) {
    std::memset(m_request, 0, sizeof m_request);
    WriteU32(&m_request[0], static_cast<uint32_t>(kind));
    WriteText(&m_request[4], 32, devIdno != nullptr ? devIdno : "", 31);
}

void CIDataRecv::SetMsgCallback(void* user, TransMsgCallback callback) {
    CNetAutoLock lock(&m_msgLock);
    m_msgCallback = callback;
    m_msgUser = user;
}

void CIDataRecv::SetDataCallback(void* user, TransDataCallback callback) {
    CNetAutoLock lock(&m_dataLock);
    m_dataCallback = callback;
    m_dataUser = user;
}

int CIDataRecv::Start() {
    if (m_thread.HasThread()) return 0;
    m_end = false;
    m_frames.Reset();
    return m_thread.Start(&CIDataRecv::Routine, this);
}

int CIDataRecv::Stop() {
    if (!m_thread.HasThread()) return 0;
    m_thread.Stop(100);
    return 1;
}

std::string CIDataRecv::ServerAddress() const {
    return CIDirLogin::GetInstance()->UserServerAddress();
}

unsigned short CIDataRecv::ServerPort() const {
    return CIDirLogin::GetInstance()->UserServerPort();
}

std::string CIDataRecv::SessionText() const {
    return CIDirLogin::GetInstance()->Session();
}

void CIDataRecv::OnData(const uint8_t*, const uint8_t*, int) {}

void CIDataRecv::Report(int message, int parameter) {
    if (m_thread.IsStopSet()) return;  // nothing follows a Stop, also one from inside a callback
    CNetAutoLock lock(&m_msgLock);
    if (m_msgCallback != nullptr) m_msgCallback(message, parameter, m_msgUser);
}

void CIDataRecv::DeliverData(const uint8_t* data, int length, int word) {
    if (m_thread.IsStopSet()) return;
    CNetAutoLock lock(&m_dataLock);
    if (m_dataCallback != nullptr) m_dataCallback(reinterpret_cast<const char*>(data), length, word, m_dataUser);
}

DWORD CIDataRecv::Routine(void* self) {
    static_cast<CIDataRecv*>(self)->RecvProcess();
    return 0;
}

void CIDataRecv::CloseSocket() {
    if (m_socket != kNoSocket) netcommon::CloseSocket(m_socket);
    m_socket = kNoSocket;
}

int CIDataRecv::RequireServer() {
    const NetTiming timing = GetNetTiming();
    const std::string session = SessionText();
    const std::string address = ServerAddress();
    const unsigned short port = ServerPort();
    uint8_t body[kDataAddrRequestSize] = {};
    WriteU32(&body[0], 2);
    std::memcpy(&body[4], m_request, kRecvRequestSize);
    int error = kTransErrRequest;
    for (int n = 0; n < kRecvTries && !m_thread.IsStopSet(); ++n) {
        DebugTrace("CIDataRecv::Require2Server nCount:%d", n);
        NetRequest request;
        request.session = session.c_str();
        request.mainType = 3;
        request.subType = 1;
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
        error = kTransErrRequest;  // no reply, or one too short to name a server
        if (n + 1 < kRecvTries && m_thread.WaitStop(timing.dataAddrRetryMs)) break;
    }
    return m_thread.IsStopSet() ? -1 : error;
}

int CIDataRecv::ConnectServer(bool* retry) {
    const NetTiming timing = GetNetTiming();
    *retry = true;
    const auto record =
        ServerAddrRecord::Parse(std::span<const uint8_t>(m_addrReply + kDataAddrRecordOffset, kServerAddrRecordSize));
    if (!record) return kTransErrRequest;
    std::vector<std::string> list;
    BuildServerAddrList(list, *record, ServerAddress());
    int s = kNoSocket;
    if (ConnectToAny(&s, list, record->port, &m_thread) != 0) return kTransErrRequest;
    SetSocketSendBuffer(s, kDataSendBufferBytes);
    SetSocketRecvBuffer(s, kDataRecvBufferBytes);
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
        m_socket = s;
        return 0;
    }
    netcommon::CloseSocket(s);
    *retry = result == kTransErrRecvBusy;
    return result;
}

void CIDataRecv::RecvProcess() {
    const int addressError = RequireServer();
    if (addressError < 0 || m_thread.IsStopSet()) return;
    if (addressError != 0) {
        Report(kTransMsgFailed, addressError);
        return;
    }
    DebugTrace("CIDataRecv::RecvProcess Begin");
    const NetTiming timing = GetNetTiming();
    int last = kTransErrRequest;
    for (int n = 0; n < kRecvTries && !m_thread.IsStopSet(); ++n) {
        OnReconnect();
        DebugTrace("CIDataRecv::DoReconnect nCount:%d", n);
        bool retry = false;
        last = ConnectServer(&retry);
        if (last != 0) {
            if (!retry) break;
            if (n + 1 < kRecvTries && m_thread.WaitStop(timing.dataReconnectMs)) break;
            continue;
        }
        DebugTrace("CIDataRecv::RecvFromSvr nCount:%d", n);
        last = RecvFromSvr();
        if (last == 0) break;
        DebugTrace("CIDataRecv::RecvFromSvr Failed");
    }
    if (!m_thread.IsStopSet() && last != 0) Report(kTransMsgFailed, last);
    DebugTrace("CIDataRecv::RecvProcess End");
}

bool CIDataRecv::HandleFrames(int* result) {
    while (!m_thread.IsStopSet()) {
        const auto frame = m_frames.NextFrame();
        if (!frame) break;
        const FrameDesc f = *frame;
        const uint8_t* payload = f.data + kStreamFrameHeadSize;
        const int payloadLength = f.length - static_cast<int>(kStreamFrameHeadSize);
        switch (f.type) {
            case kFrameAllSent:
                m_frames.Consume(f);
                if (!m_end) {
                    m_end = true;
                    Report(kTransMsgProgress, 0);
                }
                *result = 0;
                return true;  // nothing is delivered after the end
            case kFrameError: {
                m_frames.Consume(f);
                const int code = payloadLength >= 4 ? static_cast<int>(ReadU32(payload)) : kTransErrLost;
                if (code == kTransErrReconnect) {
                    *result = code;
                    return true;
                }
                Report(kTransMsgFailed, code);
                m_end = true;
                *result = 0;
                return true;
            }
            case kFrameData:
                OnData(payload, payload + 8, f.length - static_cast<int>(kDataFrameHeadSize));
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
    DWORD heartbeatTick = GetTickCount();
    DWORD receiveTick = heartbeatTick;
    int result = 0;
    std::vector<uint8_t> buffer(kRecvReadBytes);
    while (!m_thread.IsStopSet() && !m_end) {
        const int ready = WaitSocket(m_socket, 0, timing.dataRecvWaitMs, m_thread.StopFd());
        if (ready == kWaitStopped) break;
        if (ready > 0) {
            const int n = RecvOnce(m_socket, buffer.data(), buffer.size());
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) {
                DebugTrace("CIDataecv::RecvFromSvr Disconnect");
                result = kTransErrLost;
                break;
            }
            receiveTick = GetTickCount();
            if (m_frames.Append(buffer.data(), n) != 0) {
                // Bytes are lost: whatever follows cannot complete the data, so the transfer fails for good.
                Report(kTransMsgFailed, kTransErrLost);
                m_end = true;
                break;
            }
            if (HandleFrames(&result)) break;
        } else if (ready < 0) {
            result = kTransErrLost;
            break;
        } else if (HasTickElapsed(receiveTick, timing.dataSilenceMs)) {
            DebugTrace("CIDataRecv::RecvFromSvr Timeout");
            result = kTransErrLost;
            break;
        }
        if (HasTickElapsed(heartbeatTick, timing.dataRecvHeartbeatMs)) {
            uint8_t heartbeat[kStreamFrameHeadSize];
            CStreamFrame::Build(heartbeat, kFrameHeartbeat, kStreamFrameHeadSize);
            SendAll(m_socket, heartbeat, sizeof heartbeat, timing.dataCloseSendMs, m_thread.StopFd());
            heartbeatTick = GetTickCount();
        }
    }
    if (m_end) {
        uint8_t close[kStreamFrameHeadSize];
        CStreamFrame::Build(close, kFrameClientClose, kStreamFrameHeadSize);
        // Not cut short by a Stop: a caller that stops right after the end report still closes the transfer
        // properly (the wait is bounded by the close-frame send wait).
        SendAll(m_socket, close, sizeof close, timing.dataCloseSendMs);
        result = 0;
    }
    CloseSocket();
    return result;
}

}  // namespace linkara
