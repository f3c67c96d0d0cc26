/*
 * Receives one transfer from a data server on a worker thread. The thread first requests the
 * server's address, then makes up to kTries connections; on each it appends the bytes read to
 * m_frames, takes whole frames out and passes data and messages to the hooks. m_end marks the
 * transfer as over for good, be it by the server's end, an error or a hook. A connection that
 * returns 0 ends the attempts, while another result leads to a new connection as long as tries
 * remain.
 */
#include "netcommon/DataRecvWorker.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace netcommon {

namespace {
// Ties the record to its wire size: 412 less the 48 header bytes leaves 364, so the address
// request is 4 + 364 + 40 = 408 bytes.
static_assert(kDataAddrRequestSize == 4 + CDataRecvWorker::kRequestSize + 40);
static_assert(kCtrlHeaderSize + CDataRecvWorker::kRequestSize == 412);
}  // namespace

#define DATA_RECV_TRACE(...)                          \
    do {                                              \
        if (m_options.trace) DebugTrace(__VA_ARGS__); \
    } while (0)

CDataRecvWorker::CDataRecvWorker(Options options) : m_options(options) {
    // A maximal frame plus one read: reads of kReadBytes never overflow a buffer compacted after every read.
    m_frames.Allocate(65535 + kReadBytes);
}

CDataRecvWorker::~CDataRecvWorker() {
    StopWorker();
}

// HasThread stays true after the routine has returned, so a finished worker needs StopWorker
// before it can start again. The resets come before Start, while no worker thread uses these
// members.
int CDataRecvWorker::StartWorker() {
    if (m_thread.HasThread()) return 0;
    m_end = false;
    m_frames.Reset();
    return m_thread.Start(&CDataRecvWorker::Routine, this);
}

int CDataRecvWorker::StopWorker() {
    if (!m_thread.HasThread()) return 0;
    m_thread.Stop(100);
    return 1;
}

// Drops the message once a Stop is requested, so a stopped transfer ends without a final report. A
// Stop that arrives after the check still lets this one message out.
void CDataRecvWorker::Report(int message, int parameter) {
    if (m_thread.IsStopSet()) return;
    OnMessage(message, parameter);
}

DWORD CDataRecvWorker::Routine(void* self) {
    static_cast<CDataRecvWorker*>(self)->RecvProcess();
    return 0;
}

void CDataRecvWorker::RecvProcess() {
    const DataAddrRequest addrRequest{.session = SessionText(),
                                      .address = ServerAddress(),
                                      .port = ServerPort(),
                                      .kind = kAddrKindRecv,
                                      .record = m_request,
                                      .tries = kTries,
                                      .numberTries = m_options.numberAddrRequests,
                                      .trace = m_options.trace ? "CIDataRecv::Require2Server" : nullptr};
    const int addressError = RequestDataServer(addrRequest, &m_thread, m_addrReply);
    // A negative result ends the thread without a message; a positive one is the code reported
    // below.
    if (addressError < 0 || m_thread.IsStopSet()) return;
    if (addressError != 0) {
        Report(kTransMsgFailed, addressError);
        return;
    }
    DATA_RECV_TRACE("CIDataRecv::RecvProcess Begin");
    const NetTiming timing = GetNetTiming();
    int last = kTransErrRequest;
    for (int n = 0; n < kTries && !m_thread.IsStopSet(); ++n) {
        // Runs before the first attempt too, so the hook cannot take the call as a sign that a
        // connection was lost.
        OnReconnect();
        DATA_RECV_TRACE("CIDataRecv::DoReconnect nCount:%d", n);
        const DataConnect connect{.addrReply = m_addrReply,
                                  .preferred = ServerAddress(),
                                  .session = SessionText(),
                                  .subType = kSubRecvConnect,
                                  .record = m_request,
                                  .busyResult = kTransErrRecvBusy};
        uint8_t reply[kCtrlHeaderSize];
        bool retry = false;
        last = ConnectDataServer(connect, &m_thread, &m_socket, reply, &retry);
        if (last != 0) {
            if (!retry) break;
            // No pause after the last try: its failure is reported at once.
            if (n + 1 < kTries && m_thread.WaitStop(timing.dataReconnectMs)) break;
            continue;
        }
        DATA_RECV_TRACE("CIDataRecv::RecvFromSvr nCount:%d", n);
        last = RecvFromSvr();
        // 0 also covers failures that were already reported, so the report after the loop cannot
        // repeat them.
        if (last == 0) break;
        DATA_RECV_TRACE("CIDataRecv::RecvFromSvr Failed");
    }
    if (!m_thread.IsStopSet() && last != 0) Report(kTransMsgFailed, last);
    DATA_RECV_TRACE("CIDataRecv::RecvProcess End");
}

// Handles the whole frames buffered so far. True means this connection is finished, with result 0
// for a transfer that is over or a code that asks for a new connection; false means more bytes are
// needed.
bool CDataRecvWorker::HandleFrames(int* result) {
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
                    Report(kTransMsgEnd, 0);
                }
                *result = 0;
                return true;  // nothing is delivered after the end
            case kFrameError: {
                m_frames.Consume(f);
                // The payload is read after Consume, which therefore must leave the bytes in
                // place. A frame of length 12 carries a code; one of length 8 has none and counts
                // as a lost connection.
                const int code = payloadLength >= 4 ? static_cast<int>(ReadU32(payload)) : kTransErrLost;
                // Neither reported nor marked as the end, so RecvProcess connects again; it
                // reports the code only when the last try ends this way.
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
                // The two head words go to the hook apart from the data: a frame of length 1016
                // has a payload of 1008 and hands on 1000 data bytes.
                if (payloadLength >= 8) OnData(payload, payload + 8, payloadLength - 8);
                if (m_end) {
                    // A hook ended the transfer (its own message is out).
                    m_frames.Consume(f);
                    *result = 0;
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

int CDataRecvWorker::RecvFromSvr() {
    const NetTiming timing = GetNetTiming();
    // Part of a frame left from an earlier connection must not be joined to the first bytes of
    // this one.
    m_frames.Reset();
    DWORD heartbeatTick = GetTickCount();
    DWORD receiveTick = heartbeatTick;
    int result = 0;
    std::vector<uint8_t> buffer(kReadBytes);
    // Read first and wait only when nothing is queued: during a transfer a wait before every read costs as
    // much as the read itself. The stop event is then looked at every few reads (waits watch it anyway).
    constexpr unsigned kReadsPerStopCheck = 16;
    unsigned reads = 0;
    // The stop event is tested at reads 0, 16, 32 and so on; m_end is tested on every pass.
    while (!m_end && !(reads++ % kReadsPerStopCheck == 0 && m_thread.IsStopSet())) {
        const int n = RecvNoWait(m_socket, buffer.data(), buffer.size());
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const int ready = WaitSocket(m_socket, 0, timing.dataRecvWaitMs, m_thread.StopFd());
            if (ready == kWaitStopped) break;
            if (ready < 0) {
                result = kTransErrLost;
                break;
            }
            // Silence is judged only when a wait runs out, so with the default table a loss shows
            // after 60 s, give or take one 200 ms wait. Any received bytes restart the period, not
            // just data frames.
            if (ready == 0 && HasTickElapsed(receiveTick, timing.dataSilenceMs)) {
                DATA_RECV_TRACE("CIDataRecv::RecvFromSvr Timeout");
                result = kTransErrLost;
                break;
            }
        } else if (n <= 0) {
            DATA_RECV_TRACE("CIDataecv::RecvFromSvr Disconnect");
            result = kTransErrLost;
            break;
        } else {
            receiveTick = GetTickCount();
            // Counts raw bytes, frame heads and heartbeats included, before any frame is taken
            // out.
            OnReceived(static_cast<size_t>(n));
            if (m_frames.Append(buffer.data(), n) != 0) {
                // Bytes are lost: whatever follows cannot complete the data, so the transfer fails for good.
                Report(kTransMsgFailed, kTransErrLost);
                m_end = true;
                break;
            }
            if (HandleFrames(&result)) break;
        }
        if (HasTickElapsed(heartbeatTick, timing.dataRecvHeartbeatMs)) {
            uint8_t heartbeat[kStreamFrameHeadSize];
            CStreamFrame::Build(heartbeat, kFrameHeartbeat, kStreamFrameHeadSize);
            // The result is not used: a broken connection shows at a later read or through the
            // silence limit.
            SendAll(m_socket, heartbeat, sizeof heartbeat, timing.dataCloseSendMs, m_thread.StopFd());
            heartbeatTick = GetTickCount();
        }
    }
    if (m_end) {
        uint8_t close[kStreamFrameHeadSize];
        CStreamFrame::Build(close, kFrameClientClose, kStreamFrameHeadSize);
        // Not cut short by a Stop: an owner that stops right after the end report still closes the transfer
        // properly (the wait is bounded by the close-frame send wait).
        SendAll(m_socket, close, sizeof close, timing.dataCloseSendMs);
        // A transfer that is over must not be retried, whatever result the loop left.
        result = 0;
    }
    CloseSocket(m_socket);
    m_socket = kNoSocket;
    return result;
}

}  // namespace netcommon
