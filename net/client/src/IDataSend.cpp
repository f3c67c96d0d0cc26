/*
 * Sends a transfer to a data server on a worker thread and reports its progress. The worker
 * prepares the source, asks the user server for a data server address, then connects, moves the
 * source to the offset the server names and runs WorkProcess, repeating connect and send after a
 * lost connection. WorkProcess alternates between sending chunks and reading the server's frames,
 * which OnFrame turns into messages. Two signals end the work: the thread's stop, which also
 * silences reports, and m_stopFlag, raised here after the outcome has been reported.
 */
#include "IDataSend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "IDirLogin.h"
#include "RetryCount.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/DataServer.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

using namespace netcommon;

namespace {
constexpr size_t kConnReplySize = kCtrlHeaderSize + 4;  // 52: the header and the resume offset
// With a 48-byte header these fix the record at 404 bytes and the address request at 408; a
// changed size fails the build instead of misplacing fields on the wire.
static_assert(kCtrlHeaderSize + kTransferRecordSize == 452);
static_assert(kDataAddrRequestSize == 4 + kTransferRecordSize);
constexpr DWORD kReceivePollMs = 10;
constexpr DWORD kHeartbeatSendWaitMs = 1000;
}  // namespace

CIDataSend::CIDataSend() {
    m_frames.Allocate(10240);
}

CIDataSend::~CIDataSend() {
    Stop();
}

void CIDataSend::SetMsgCallback(void* user, TransMsgCallback callback) {
    CNetAutoLock lock(&m_msgLock);
    m_msgCallback = callback;
    m_msgUser = user;
}

int CIDataSend::Start() {
    if (m_thread.HasThread()) return 0;
    m_stopFlag = false;
    m_frames.Reset();
    return m_thread.Start(&CIDataSend::Routine, this);
}

int CIDataSend::Stop() {
    if (!m_thread.HasThread()) return 0;
    m_thread.Stop(100);
    return 1;
}

int32_t CIDataSend::ServerNumber() const {
    return m_serverNumber.load();
}

std::string CIDataSend::ServerAddress() const {
    return CIDirLogin::GetInstance()->UserServerAddress();
}

unsigned short CIDataSend::ServerPort() const {
    return CIDirLogin::GetInstance()->UserServerPort();
}

std::string CIDataSend::SessionText() const {
    return CIDirLogin::GetInstance()->Session();
}

void CIDataSend::Report(int message, int parameter) {
    if (m_thread.IsStopSet()) return;  // nothing follows a Stop, also one from inside a callback
    // Held during the callback, so the function and its user pointer stay a matching pair.
    CNetAutoLock lock(&m_msgLock);
    if (m_msgCallback != nullptr) {
        m_msgCallback(message, parameter, m_msgUser);
        DebugTrace("CIDataSend::CBMsg[%d-%d]", message, parameter);
    }
}

void CIDataSend::OnFrame(int type, const uint8_t* payload, int length) {
    if (type == kFrameUploadEnd && length >= 4) {
        const int code = static_cast<int>(ReadU32(payload));
        if (code == 0) {
            Report(kTransMsgConfirmed, 0);
        } else {
            Report(kTransMsgFailed, code);
        }
        // Makes WorkProcess return 0, so SendProcess neither connects again nor reports a second
        // outcome.
        SetStopFlag();
    } else if (type == kFrameUploadProgress && length >= 8) {
        const uint64_t total = ReadU32(payload);
        const uint64_t done = ReadU32(payload + 4);
        if (total == 0) return;  // no percentage can be computed
        // The 64-bit product cannot overflow, as both values come from 32 bits. 50 of 200 gives
        // 25, and a done value above the total is held at 100.
        Report(kTransMsgProgress, static_cast<int>(std::min<uint64_t>(done * 100 / total, 100)));
    }
}

DWORD CIDataSend::Routine(void* self) {
    static_cast<CIDataSend*>(self)->SendProcess();
    return 0;
}

void CIDataSend::CloseSocket() {
    if (m_socket != kNoSocket) netcommon::CloseSocket(m_socket);
    m_socket = kNoSocket;
}

// Answers 0 with the server address in m_addrReply, a negative value when the worker ends without
// a report, or a positive code to report. The server number sits in the first four reply bytes and
// is kept only on success.
int CIDataSend::RequireSvrAddr() {
    const DataAddrRequest request{.session = SessionText(),
                                  .address = ServerAddress(),
                                  .port = ServerPort(),
                                  .kind = kAddrKindSend,
                                  .record = m_record,
                                  .tries = GetRetryCount(),
                                  .trace = "CIDataSend::RequireSvrAddr"};
    const int result = RequestDataServer(request, &m_thread, m_addrReply);
    if (result == 0) m_serverNumber = static_cast<int32_t>(ReadU32(m_addrReply));
    return result;
}

// The 52-byte reply is a header followed by the resume offset at byte 48. The offset is written
// only on success; retry tells SendProcess whether to make another attempt.
int CIDataSend::Connect2Svr(bool* retry, uint32_t* offset) {
    const DataConnect connect{.addrReply = m_addrReply,
                              .preferred = ServerAddress(),
                              .session = SessionText(),
                              .subType = kSubSendConnect,
                              .record = m_record,
                              .replyBytes = kConnReplySize,
                              .busyResult = kTransErrSendBusy};
    uint8_t reply[kConnReplySize];
    const int result = ConnectDataServer(connect, &m_thread, &m_socket, reply, retry);
    if (result == 0) *offset = ReadU32(&reply[kCtrlHeaderSize]);
    return result;
}

void CIDataSend::SendProcess() {
    if (!PrepareTransfer()) {
        if (!m_thread.IsStopSet()) Report(kTransMsgFailed, kTransErrRequest);
        return;
    }
    const int addressError = RequireSvrAddr();
    if (addressError < 0 || m_thread.IsStopSet()) return;
    if (addressError != 0) {
        Report(kTransMsgFailed, addressError);
        return;
    }
    DebugTrace("CIDataSend::SendProcess Begin");
    const NetTiming timing = GetNetTiming();
    const int tries = GetRetryCount();
    // Stays the reported code if the retry count allows no attempt at all.
    int last = kTransErrRequest;
    for (int n = 0; n < tries && !m_thread.IsStopSet() && !m_stopFlag; ++n) {
        DebugTrace("CIDataSend::Connect2Svr nCount:%d", n);
        bool retry = false;
        uint32_t offset = 0;
        last = Connect2Svr(&retry, &offset);
        if (last != 0) {
            if (!retry) break;
            // The pause comes only between attempts: with 3 tries, after the first and second
            // failure but not the third. A Stop cuts it short.
            if (n + 1 < tries && m_thread.WaitStop(timing.dataReconnectMs)) break;
            continue;
        }
        DebugTrace("CIDataSend::DoReconnect offset:%u", offset);
        // The source has to follow the server's offset on each connection, since bytes sent before
        // a loss may not all have arrived.
        Seek(offset);
        // A loss here goes to the next attempt without the pause above, but still uses up one of
        // the tries.
        last = WorkProcess();
        if (last == 0) break;
        DebugTrace("CIDataSend::WorkProcess Failed");
    }
    if (!m_thread.IsStopSet() && last != 0) Report(kTransMsgFailed, last);
    DebugTrace("CIDataSend::SendProcess End");
}

int CIDataSend::WorkProcess() {
    const NetTiming timing = GetNetTiming();
    // Drops a half-sent frame of the previous connection; the rest of it would mean nothing on the
    // new one.
    m_sendLength = 0;
    m_sendDone = 0;
    m_frames.Reset();
    bool allQueued = false;
    DWORD checkTick = GetTickCount();
    DWORD sendTick = checkTick;
    DWORD receiveTick = checkTick;
    int result = 0;
    uint8_t buffer[kSendReadBytes];
    while (!m_thread.IsStopSet() && !m_stopFlag) {
        const bool sending = !allQueued || m_sendLength != 0;
        if (sending) {
            if (m_sendLength == 0) {
                uint32_t length = kSendChunkBytes;
                uint32_t word12 = 0;
                uint32_t word8 = 0;
                const ChunkResult chunk = ReadChunk(m_sendBuffer + kDataFrameHeadSize, &length, &word12, &word8);
                if (chunk == ChunkResult::kError) {
                    // The source cannot deliver the rest: never announce the end of a partial transfer.
                    Report(kTransMsgFailed, kTransErrRequest);
                    SetStopFlag();
                    break;
                }
                if (chunk == ChunkResult::kData && length > 0) {
                    length = std::min(length, kSendChunkBytes);
                    m_sendLength = CStreamFrame::BuildData(m_sendBuffer, length, word12, word8);
                } else {
                    // Reached at the end of the source, also when a chunk of length 0 comes back.
                    // After this frame no more is read, and the loop goes on to wait for the
                    // server's end frame.
                    CStreamFrame::Build(m_sendBuffer, kFrameAllSent, kStreamFrameHeadSize);
                    m_sendLength = kStreamFrameHeadSize;
                    allQueued = true;
                }
                m_sendDone = 0;
            }
            const int ready = WaitSocket(m_socket, 1, timing.dataRecvWaitMs, m_thread.StopFd());
            if (ready == kWaitStopped) break;
            if (ready < 0) {
                result = kTransErrLost;
                break;
            }
            if (ready > 0) {
                // A send may take part of the frame: of 1000 bytes with 600 taken, the next pass
                // sends 400 from position 600.
                const int n = SendOnce(m_socket, m_sendBuffer + m_sendDone, m_sendLength - m_sendDone);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // the buffer filled up between the wait and the send: try again
                } else if (n <= 0) {
                    result = kTransErrLost;
                    break;
                } else {
                    sendTick = GetTickCount();
                    m_sendDone += static_cast<uint32_t>(n);
                    if (m_sendDone >= m_sendLength) m_sendLength = 0;
                }
            }
        }
        const bool stillSending = !allQueued || m_sendLength != 0;
        // While data is still going out, the server's frames are looked for at intervals and
        // without waiting, so sending is not held up; afterwards each pass waits up to 10 ms.
        if (!stillSending || HasTickElapsed(checkTick, timing.dataSendCheckMs)) {
            const int ready = WaitSocket(m_socket, 0, stillSending ? 0 : kReceivePollMs, m_thread.StopFd());
            if (ready == kWaitStopped) break;
            if (ready > 0) {
                const int n = RecvOnce(m_socket, buffer, sizeof buffer);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // spurious wake-up
                } else if (n <= 0) {
                    result = kTransErrLost;
                    break;
                } else {
                    if (m_frames.Append(buffer, n) != 0) {
                        result = kTransErrLost;
                        break;
                    }
                    while (auto frame = m_frames.NextFrame()) {
                        const FrameDesc f = *frame;
                        // f.data is read after Consume, so Consume must leave the bytes in place;
                        // Compact runs after the loop for the same reason.
                        m_frames.Consume(f);
                        OnFrame(f.type, f.data + kStreamFrameHeadSize,
                                f.length - static_cast<int>(kStreamFrameHeadSize));
                        if (m_stopFlag || m_thread.IsStopSet()) break;
                    }
                    m_frames.Compact();
                    receiveTick = GetTickCount();
                }
            } else if (ready < 0) {
                result = kTransErrLost;
                break;
            } else if (HasTickElapsed(receiveTick, timing.dataSilenceMs)) {
                // Only received bytes renew receiveTick, so a server that stays silent too long
                // counts as lost even while sending works.
                result = kTransErrLost;
                break;
            }
            checkTick = GetTickCount();
        }
        // Keeps the connection in use while the worker waits for the server's end frame. Sent data
        // also renews sendTick, so the first heartbeat comes a full interval after the last piece.
        if (allQueued && m_sendLength == 0 && !m_stopFlag && HasTickElapsed(sendTick, timing.dataSendHeartbeatMs)) {
            uint8_t heartbeat[kStreamFrameHeadSize];
            CStreamFrame::Build(heartbeat, kFrameHeartbeat, kStreamFrameHeadSize);
            SendAll(m_socket, heartbeat, sizeof heartbeat, kHeartbeatSendWaitMs, m_thread.StopFd());
            sendTick = GetTickCount();
        }
    }
    CloseSocket();
    // A stop or a reported outcome wins over a socket error: 0 keeps SendProcess from retrying.
    return m_thread.IsStopSet() || m_stopFlag ? 0 : result;
}

}  // namespace linkara
