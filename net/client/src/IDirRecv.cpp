/*
 * Runs one streamed query on its own thread. RecvProcess lets SendRequest connect and get the
 * request accepted, then loops over wait, read and heartbeat. Received bytes go into m_frames,
 * HandleFrames takes whole frames out again, and data frames reach the subclass through OnData.
 * m_end leads back: HandleFrames sets it at the end frame and RecvProcess turns it into the final
 * message. Neither m_end nor m_frames has a lock, so StartWorker resets them only while no thread
 * is held.
 */
#include "IDirRecv.h"

#include <algorithm>
#include <cstring>

#include "IDirLogin.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace linkara {

namespace {
constexpr uint8_t kMainQuery = 4;
constexpr size_t kReadBytes = 2920;
using netcommon::kFrameAllSent;
using netcommon::kFrameData;
using netcommon::kFrameHeartbeat;
}  // namespace

CIDirRecv::CIDirRecv() {
    m_frames.Allocate(10240);
}

CIDirRecv::~CIDirRecv() {
    StopWorker();
}

void CIDirRecv::SetMsgCallback(void* user, QueryMsgCallback callback) {
    netcommon::CNetAutoLock lock(&m_msgLock);
    m_msgUser = user;
    m_msgCallback = callback;
}

int CIDirRecv::StartWorker() {
    if (m_thread.HasThread()) return 0;
    // Both resets come before the thread starts; a leftover m_end would end the new query at once,
    // and leftover bytes would be read as the start of its first frame.
    m_end = false;
    m_frames.Reset();
    return m_thread.Start(&CIDirRecv::ThreadRoutine, this);
}

int CIDirRecv::StopWorker() {
    return m_thread.Stop(INFINITE);
}

void CIDirRecv::Report(int msg, int param) {
    if (m_thread.IsStopSet()) return;  // no message follows a Stop, also one from inside a callback
    // The lock is held during the callback, so SetMsgCallback on another thread waits until a
    // running callback has returned, and the old pair gets no message after that.
    netcommon::CNetAutoLock lock(&m_msgLock);
    if (m_msgCallback != nullptr) m_msgCallback(msg, param, m_msgUser);
}

DWORD CIDirRecv::ThreadRoutine(void* self) {
    static_cast<CIDirRecv*>(self)->RecvProcess();
    return 0;
}

bool CIDirRecv::SendRequest(int* error, bool* retry) {
    *error = 101;
    *retry = true;
    // A second try starts from a fresh connection. Up to the check of the reply header each
    // failure leaves error 101 and retry true as set above.
    netcommon::CloseSocket(m_socket);
    m_socket = netcommon::kNoSocket;
    const netcommon::NetTiming timing = netcommon::GetNetTiming();
    CIDirLogin* login = CIDirLogin::GetInstance();
    const std::string address = login->UserServerAddress();
    if (netcommon::ConnectToHost(&m_socket, address.c_str(), login->UserServerPort(), timing.querySendMs,
                                 m_thread.StopFd()) != 0) {
        m_socket = netcommon::kNoSocket;
        return false;
    }
    uint16_t subType = 0;
    std::vector<uint8_t> body;
    // Body and session are fetched anew on each try, so a second try carries the session that is
    // current by then.
    BuildRequest(&subType, &body);
    std::vector<uint8_t> message(netcommon::kCtrlHeaderSize + body.size(), 0);
    const std::string session = login->Session();
    netcommon::CCtrlHeader::Build(message.data(), kMainQuery, subType, static_cast<uint32_t>(message.size()),
                                  session.c_str(), 0);
    // With an empty body the message ends at the header, and the index here would lie past its
    // last byte.
    if (!body.empty()) std::memcpy(&message[netcommon::kCtrlHeaderSize], body.data(), body.size());
    uint8_t header[netcommon::kCtrlHeaderSize];
    size_t got = 0;
    const bool sent = netcommon::SendAll(m_socket, message.data(), message.size(), timing.querySendMs,
                                         m_thread.StopFd()) == static_cast<int>(message.size());
    // The reply header may arrive in pieces; each read waits up to the reply time-out.
    while (sent && got < sizeof header) {
        // Asking only for the bytes still missing leaves the frames behind the header in the
        // socket for RecvProcess.
        const int n = netcommon::RecvWithTimeout(m_socket, header + got, sizeof header - got, timing.queryReplyMs,
                                                 m_thread.StopFd());
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // A request with sub type 5, for example, takes only a reply with sub type 6; anything else
    // counts as no reply and may be tried again.
    if (!sent || got < sizeof header ||
        !netcommon::CCtrlHeader::IsReply(std::span<const uint8_t>(header, sizeof header), kMainQuery,
                                         static_cast<uint16_t>(subType + 1))) {
        netcommon::CloseSocket(m_socket);
        m_socket = netcommon::kNoSocket;
        return false;
    }
    *retry = false;
    // Byte 4 of the reply header is the server's result. On 0 the socket stays open for the data
    // frames; a 7 would end in the message (1, 7) without a second try, because retry is already
    // false.
    if (header[4] == 0) return true;
    *error = header[4];
    netcommon::CloseSocket(m_socket);
    m_socket = netcommon::kNoSocket;
    return false;
}

void CIDirRecv::RecvProcess() {
    int error = 101;
    bool accepted = false;
    for (int i = 0; i < 2 && !m_thread.IsStopSet(); ++i) {
        netcommon::DebugTrace("CIDirRecv::SendRequest");
        bool retry = true;
        if (SendRequest(&error, &retry)) {
            accepted = true;
            break;
        }
        if (!retry) break;
    }
    // The stop may come after SendRequest succeeded, so an open socket is closed here, and the
    // thread ends without a message.
    if (m_thread.IsStopSet()) {
        netcommon::CloseSocket(m_socket);
        m_socket = netcommon::kNoSocket;
        return;
    }
    if (!accepted) {
        Report(1, error);
        return;
    }
    const netcommon::NetTiming timing = netcommon::GetNetTiming();
    DWORD heartbeat = GetTickCount();
    DWORD received = GetTickCount();
    uint8_t block[kReadBytes];
    while (!m_thread.IsStopSet()) {
        // Checked before the next wait, so the end message follows the last record directly and
        // does not depend on further bytes from the server.
        if (m_end) {
            Report(3, 0);
            break;
        }
        // The limited wait lets the silence and heartbeat checks below run even when nothing
        // arrives.
        const int ready = netcommon::WaitSocket(m_socket, 0, timing.queryRecvWaitMs, m_thread.StopFd());
        if (ready == netcommon::kWaitStopped) break;
        if (ready > 0) {
            const int n = netcommon::RecvOnce(m_socket, block, sizeof block);
            if (n <= 0) {
                if (!m_thread.IsStopSet()) Report(1, 110);
                break;
            }
            // Any received bytes restart the silence interval, even if they do not complete a
            // frame.
            received = GetTickCount();
            if (m_frames.Append(block, n) != 0) {
                Report(1, 110);  // a frame that can never complete: the stream is not ours
                break;
            }
            HandleFrames();
        } else if (ready < 0) {
            Report(1, 110);
            break;
        } else if (netcommon::HasTickElapsed(received, timing.dataSilenceMs)) {
            // Reached only when the wait ran out with nothing to read and no bytes came for the
            // whole interval.
            Report(1, 110);
            break;
        }
        // Tested on every pass, so heartbeats also go out while data keeps arriving.
        if (netcommon::HasTickElapsed(heartbeat, timing.queryHeartbeatMs)) {
            uint8_t frame[8];
            netcommon::CStreamFrame::Build(frame, kFrameHeartbeat, 8);
            netcommon::SendAll(m_socket, frame, sizeof frame, timing.querySendMs, m_thread.StopFd());
            heartbeat = GetTickCount();
        }
    }
    netcommon::CloseSocket(m_socket);
    m_socket = netcommon::kNoSocket;
}

bool CIDirRecv::FeedBytes(const uint8_t* bytes, int n) {
    if (m_frames.Append(bytes, n) != 0) return false;
    HandleFrames();
    return true;
}

void CIDirRecv::HandleFrames() {
    // A Stop from inside a record's callback ends the delivery at once.
    while (!m_thread.IsStopSet()) {
        const auto frame = m_frames.NextFrame();
        if (!frame) break;
        if (frame->type == kFrameAllSent) {
            m_end = true;
        } else if (frame->type == kFrameData && frame->length >= 16) {
            // The length test above keeps this subtraction from wrapping. A frame of 116 bytes
            // holds a 100-byte record: m_record becomes 2048 bytes, the last 1948 of them zero,
            // while OnData is still told 100.
            const size_t length = frame->length - 16u;
            m_record.assign(std::max(length, kRecordPadBytes), 0);
            if (length > 0) std::memcpy(m_record.data(), frame->data + 16, length);
            OnData(netcommon::ReadU32(frame->data + 8), netcommon::ReadU32(frame->data + 12), m_record.data(), length,
                   frame->length);
        }
        // Frames of other types, and data frames shorter than 16 bytes, are dropped here without a
        // delivery. The frame is consumed only after its bytes have been used.
        m_frames.Consume(*frame);
        if (m_end) break;
    }
    m_frames.Compact();
}

}  // namespace linkara
