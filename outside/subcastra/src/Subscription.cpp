/*
 * Keeps a subscription to a server alive on a worker thread. WorkProcess connects, calls Subscribe
 * and then RunConnection, and starts again when the connection ends. Subscribe sends the device
 * list and checks the answer; RunConnection reads frames, hands records to the callback and sends
 * heartbeats. Both return the cause of a failure as text: empty means accepted from Subscribe, and
 * a stop or a new device list from RunConnection. The setters pass address and devices to the
 * worker under m_lock, and m_changed tells it that the list is new.
 */
#include "Subscription.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "netcommon/CtrlHeader.h"
#include "netcommon/LinkLog.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace subcastra {

namespace {
constexpr uint8_t kMainSubscribe = 8;
constexpr uint16_t kSubSubscribe = 1;
using netcommon::kFrameData;
using netcommon::kFrameHeartbeat;
constexpr DWORD kConnectMs = 5000;
// Bounds each wait for data in RunConnection, so a new device list or a due heartbeat is noticed
// after about 100 ms even on a quiet connection.
constexpr DWORD kWaitStepMs = 100;
constexpr size_t kReadBytes = 5840;

std::string KindName(int kind) {
    if (kind == SUBCASTRA_KIND_ALARM) return "alarm";
    if (kind == SUBCASTRA_KIND_RUNNING) return "running data";
    // The kind is not checked when a subscription is opened, so an unlisted one still gets a name
    // for the log: 7 becomes "kind 7".
    return "kind " + std::to_string(kind);
}

// Why a wait on the socket ended below 0 (a stop ends the connection for no fault: its cause is not logged).
std::string WaitFailure(int ready) {
    return ready == netcommon::kWaitStopped ? "stopped" : "wait error: " + std::string(std::strerror(errno));
}

// Why a read after readiness gave no bytes.
std::string ReadFailure(int n) {
    // errno belongs to the latest failed call, so this has to run right after the read, before
    // another call can overwrite it.
    return n == 0 ? "end of stream" : "read error: " + std::string(std::strerror(errno));
}

std::mutex g_intervalLock;
Intervals g_intervals;  // guarded by g_intervalLock
}  // namespace

Intervals GetIntervals() {
    std::lock_guard<std::mutex> lock(g_intervalLock);
    return g_intervals;
}

void SetIntervals(const Intervals& intervals) {
    std::lock_guard<std::mutex> lock(g_intervalLock);
    g_intervals = intervals;
}

CSubscription::CSubscription(int kind) : m_kind(kind) {
    m_frames.Allocate(netcommon::kFrameBufferMinCapacity);
}

CSubscription::~CSubscription() {
    StopWork();
}

// m_changed is not set here, so a running connection stays up and the new address counts from the
// next connect.
void CSubscription::SetServer(const char* address, unsigned short port) {
    netcommon::CNetAutoLock lock(&m_lock);
    m_address.assign(address, strnlen(address, 127));
    m_port = port;
}

// Stored without the lock, while the worker reads both fields unguarded; that is why it has to be
// called before StartWork.
void CSubscription::SetDataCallback(void* user, SubsDataCallback callback) {
    m_user = user;
    m_callback = callback;
}

void CSubscription::SetDevices(const void* entries, int count) {
    netcommon::CNetAutoLock lock(&m_lock);
    m_entries.clear();
    if (entries != nullptr && count > 0) {
        const auto* p = static_cast<const uint8_t*>(entries);
        m_entries.assign(p, p + kEntrySize * static_cast<size_t>(count));
        // Every id stays terminated inside its 32 bytes, and the 4 bytes behind it are zero.
        for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
            uint8_t* entry = &m_entries[i * kEntrySize];
            entry[31] = 0;
            std::memset(entry + 32, 0, 4);
        }
    }
    // Set even when the new list equals the old one or is empty, so a running connection ends and
    // WorkProcess takes a fresh copy.
    m_changed = true;
}

int CSubscription::StartWork() {
    if (m_thread.HasThread()) return 1;
    // The thread object reports success as 1 and this class as 0, so the result is turned round;
    // StopWork does the same.
    return m_thread.Start(&CSubscription::ThreadRoutine, this) == 1 ? 0 : 1;
}

int CSubscription::StopWork() {
    return m_thread.Stop(INFINITE) == 1 ? 0 : 1;
}

void CSubscription::Close(CSubscription* subscription) {
    // A worker cannot wait for itself: closed from its own data callback, it deletes the subscription on its
    // way out.
    if (subscription->m_thread.ReleaseOnExit([](void* p) { delete static_cast<CSubscription*>(p); }, subscription))
        return;
    delete subscription;
}

DWORD CSubscription::ThreadRoutine(void* self) {
    static_cast<CSubscription*>(self)->WorkProcess();
    return 0;
}

void CSubscription::WorkProcess() {
    // The library's log files are named after it; its link lines are its only ones.
    netcommon::CLogWriter::GetInstance()->SetModuleName("subcastra");
    netcommon::CLinkLog link;
    while (!m_thread.IsStopSet()) {
        // Taken once per pass, so a connection keeps the same intervals from its start to its end.
        const Intervals intervals = GetIntervals();
        std::string address;
        unsigned short port = 0;
        std::vector<uint8_t> entries;
        {
            // The values are copied under the lock and used without it, so the setters never wait
            // for the network. m_changed is cleared in the same block: a list set after this copy
            // raises it again and is not missed.
            netcommon::CNetAutoLock lock(&m_lock);
            address = m_address;
            port = m_port;
            entries = m_entries;
            m_changed = false;
        }
        if (entries.empty() || address.empty()) {
            m_thread.WaitStop(kWaitStepMs);  // nothing to subscribe yet
            continue;
        }
        link.SetName(KindName(m_kind) + " subscription to " + address + ":" + std::to_string(port));
        std::string cause;
        int socket = netcommon::kNoSocket;
        if (netcommon::ConnectToHost(&socket, address.c_str(), port, kConnectMs, m_thread.StopFd()) != 0) {
            cause = "cannot connect";
        } else {
            cause = Subscribe(socket, entries, entries.size() / kEntrySize, intervals);
            if (cause.empty()) {
                netcommon::DebugTrace("subcastra: kind %d subscribed %zu devices", m_kind, entries.size() / kEntrySize);
                link.Up();
                cause = RunConnection(socket, intervals, &link);
            }
            netcommon::CloseSocket(socket);
        }
        // A stop or a new device list ends a connection for no fault of the link.
        if (!cause.empty() && !m_thread.IsStopSet()) link.Down(cause);
        bool changed = false;
        {
            netcommon::CNetAutoLock lock(&m_lock);
            changed = m_changed;
        }
        // A new device list skips the pause and is subscribed at once. After a refusal or a loss
        // the pause keeps the loop from trying the server without a break.
        if (!changed) m_thread.WaitStop(intervals.reconnectMs);
    }
}

std::string CSubscription::Subscribe(int socket, const std::vector<uint8_t>& entries, size_t count,
                                     const Intervals& intervals) {
    // The message is the control header, the kind at byte 48, the device count at byte 52 and the
    // entries from byte 56. Two devices of 36 bytes make 56 + 72 = 128 bytes.
    std::vector<uint8_t> message(netcommon::kCtrlHeaderSize + 8 + entries.size(), 0);
    const std::string session = CurrentSession();
    netcommon::CCtrlHeader::Build(message.data(), kMainSubscribe, kSubSubscribe, static_cast<uint32_t>(message.size()),
                                  session.c_str(), 0);
    netcommon::WriteU32(&message[48], static_cast<uint32_t>(m_kind));
    netcommon::WriteU32(&message[52], static_cast<uint32_t>(count));
    std::memcpy(&message[56], entries.data(), entries.size());
    if (netcommon::SendAll(socket, message.data(), message.size(), intervals.silenceMs, m_thread.StopFd()) !=
        static_cast<int>(message.size())) {
        return "cannot send the subscription";
    }
    uint8_t header[netcommon::kCtrlHeaderSize];
    size_t got = 0;
    // TCP may deliver the answer in pieces. Each read asks only for the header bytes still
    // missing, so a data frame that follows closely stays in the socket for RunConnection. If 20
    // of 48 bytes have come, the next read asks for 28. The silence limit applies to each wait,
    // not to the whole answer.
    while (got < sizeof header) {
        const int ready = netcommon::WaitSocket(socket, 0, intervals.silenceMs, m_thread.StopFd());
        if (ready == 0) return "no answer to the subscription within " + std::to_string(intervals.silenceMs) + " ms";
        if (ready < 0) return WaitFailure(ready);
        const int n = netcommon::RecvOnce(socket, header + got, sizeof header - got);
        if (n <= 0) return ReadFailure(n) + " before the answer to the subscription";
        got += static_cast<size_t>(n);
    }
    // The answer has to carry the request's main number and a sub number one higher, 2 for a
    // request of 1.
    if (!netcommon::CCtrlHeader::IsReply(std::span<const uint8_t>(header, sizeof header), kMainSubscribe,
                                         kSubSubscribe + 1)) {
        return "an answer that is not the subscription's";
    }
    // Byte 4 of the answer holds the result, and any value but 0 is a refusal.
    if (header[4] != 0) return "subscription refused with result " + std::to_string(header[4]);
    return {};
}

std::string CSubscription::RunConnection(int socket, const Intervals& intervals, netcommon::CLinkLog* link) {
    // The buffer outlives a connection; bytes left from the last one would be taken for the start
    // of this one's first frame.
    m_frames.Reset();
    // Two clocks run side by side: heartbeat restarts when a heartbeat has been sent, received
    // when any bytes arrive.
    DWORD heartbeat = GetTickCount();
    DWORD received = GetTickCount();
    uint8_t block[kReadBytes];
    while (!m_thread.IsStopSet()) {
        {
            netcommon::CNetAutoLock lock(&m_lock);
            if (m_changed) return {};  // resubscribe with the new devices
        }
        const int ready = netcommon::WaitSocket(socket, 0, kWaitStepMs, m_thread.StopFd());
        if (ready < 0) return WaitFailure(ready);
        if (ready > 0) {
            const int n = netcommon::RecvOnce(socket, block, sizeof block);
            if (n <= 0) return ReadFailure(n);
            received = GetTickCount();
            if (m_frames.Append(block, n) != 0) return "a frame longer than the receive buffer";
            // A StopWork or CloseSubscribe from inside the data callback ends the delivery at once.
            while (!m_thread.IsStopSet()) {
                // One read may bring several frames or only a part of one, so complete frames are
                // taken until none is left.
                const auto frame = m_frames.NextFrame();
                if (!frame) break;
                // Eight bytes is the shortest length accepted, that of the heartbeat built below;
                // a smaller one ends the connection.
                if (frame->length < 8) return "a frame of length " + std::to_string(frame->length);
                // A data frame has 16 bytes before its record, with the callback's value in bytes
                // 12 to 15, so a frame of 116 bytes gives a record of 100. Other types and shorter
                // data frames are consumed without a call. m_lock is not held, so the callback may
                // set a new device list.
                if (frame->type == kFrameData && frame->length >= 16 && m_callback != nullptr) {
                    m_callback(frame->data + 16, frame->length - 16,
                               static_cast<int>(netcommon::ReadU32(frame->data + 12)), m_user);
                }
                // Consumed only after the callback has returned, because the record it was given
                // lies in the frame's own bytes.
                m_frames.Consume(*frame);
            }
            link->Skipped(m_frames.TakeSkippedBytes());
            m_frames.Compact();
        } else if (netcommon::HasTickElapsed(received, intervals.silenceMs)) {
            netcommon::DebugTrace("subcastra: kind %d silent, reconnecting", m_kind);
            return "nothing received for " + std::to_string(intervals.silenceMs) + " ms";
        }
        // Checked after every wait, with or without data, so a steady flow of records does not
        // hold heartbeats back. With 10000 ms and waits of at most 100 ms, an idle connection
        // sends one about every 10 seconds.
        if (netcommon::HasTickElapsed(heartbeat, intervals.heartbeatMs)) {
            uint8_t frame[8];
            netcommon::CStreamFrame::Build(frame, kFrameHeartbeat, 8);
            if (netcommon::SendAll(socket, frame, sizeof frame, intervals.silenceMs, m_thread.StopFd()) != 8)
                return "cannot send a heartbeat";
            heartbeat = GetTickCount();
        }
    }
    return {};
}

}  // namespace subcastra
