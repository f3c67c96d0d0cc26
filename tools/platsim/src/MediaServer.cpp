/*
 * A single thread runs the server: Routine polls the listener, a stop descriptor and the client
 * sockets, and passes readable sockets to OnReadable, which feeds ParseInput. A connection is held
 * in two places joined by its id: m_live has the open socket and its unparsed bytes, while
 * m_connections keeps the record that callers inspect, which outlives the socket. Once ParseInput
 * has answered the connect request it marks the connection answered, and from then on Flow and
 * SendToAll send to it. Calls from other threads meet the server thread at m_lock, and m_changed
 * wakes WaitFor when the records change.
 */
#include "MediaServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "WholeSend.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetUtil.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"

namespace platsim {

namespace {
// The code reads a request header as a 16-bit word at byte 2 that the reply repeats, main at byte
// 5, sub at bytes 6 and 7, and the total length, header included, at bytes 8 to 11.
constexpr size_t kHeaderSize = 48;
constexpr size_t kMaxRequest = 4096;
constexpr uint32_t kRequestLiveAudio = 2;
constexpr uint32_t kRequestTalkback = 3;
}  // namespace

CMediaServer::CMediaServer() = default;

CMediaServer::~CMediaServer() {
    Stop();
}

// Port 0 lets the system pick a free port, so m_port is read back from the bound socket. The
// thread starts last because Routine uses m_listener from its first pass.
bool CMediaServer::Start(const std::string& bindAddr, unsigned short port) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return false;
    netcommon::SetSocketReuseAddr(m_listener);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, bindAddr.c_str(), &address.sin_addr) != 1 ||
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        Stop();
        return false;
    }
    // Without this, a client that vanishes between poll and accept4 could leave the server thread
    // blocked in accept4.
    netcommon::SetSocketNonBlocking(m_listener);
    m_port = netcommon::BoundPort(m_listener);
    return m_thread.Start(&Routine, this) == 1;
}

// The thread is stopped before the descriptors are closed, because Routine polls them and a closed
// number could be reused elsewhere in the process. m_connections is kept, so the records can still
// be read afterwards.
void CMediaServer::Stop() {
    m_thread.Stop(5000);
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, live] : m_live) ::close(live.socket);
    m_live.clear();
}

// A new script applies from the next use of each field. A connection that was already answered is
// not answered again, and a new flow interval counts only once the poll in progress has returned.
void CMediaServer::SetScript(const Script& script) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_script = script;
}

// Runs in the caller's thread. Holding m_lock for the sends keeps these bytes from landing inside
// a reply or a flowed frame, but a slow client also holds up the server thread.
void CMediaServer::SendToAll(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [id, live] : m_live) {
        if (live.answered) SendRaw(live.socket, bytes);
    }
}

// Only sets a request. Routine closes the sockets at the start of its next pass, so a caller that
// needs them closed waits for the closed flags with WaitFor.
void CMediaServer::CloseAll() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bCloseAll = true;
}

std::vector<CMediaServer::Connection> CMediaServer::Connections() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_connections;
}

// The predicate is tested before the first wait and after each wake-up, and its last value is
// returned at the time-out. It runs with m_lock held, so it must not call Connections, SetScript
// or another method that takes the lock, which would deadlock.
bool CMediaServer::WaitFor(const std::function<bool(const std::vector<Connection>&)>& pred, DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return pred(m_connections); });
}

// The length field counts the head as well as the payload and has 16 bits, so both together must
// stay within 65535 bytes.
std::vector<uint8_t> CMediaServer::MakeFrame(int type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame(netcommon::kStreamFrameHeadSize + payload.size());
    netcommon::CStreamFrame::Build(frame.data(), type, static_cast<uint16_t>(frame.size()));
    if (!payload.empty()) std::memcpy(frame.data() + netcommon::kStreamFrameHeadSize, payload.data(), payload.size());
    return frame;
}

void CMediaServer::SendRaw(int socket, const std::vector<uint8_t>& bytes) {
    // Blocking sends bounded by the helper's time-out; a peer that stopped reading loses the connection.
    SendWholeOrEnd(socket, bytes.data(), bytes.size(), 2000);
}

// Each pass rebuilds the poll list, waits, accepts at most one client, serves the readable ones
// and then flows frames if they are due. Further waiting clients keep the listener readable for
// the next pass.
DWORD CMediaServer::Routine(void* self) {
    auto* pThis = static_cast<CMediaServer*>(self);
    std::vector<pollfd> fds;
    std::vector<int> ids;
    while (!pThis->m_thread.IsStopSet()) {
        fds.clear();
        ids.clear();
        fds.push_back({pThis->m_listener, POLLIN, 0});
        fds.push_back({pThis->m_thread.StopFd(), POLLIN, 0});
        DWORD nFlowMs;
        {
            std::lock_guard<std::mutex> lock(pThis->m_lock);
            // Done here and not in CloseAll, so that no socket is closed while this thread is
            // polling it.
            if (pThis->m_bCloseAll) {
                for (auto& [id, live] : pThis->m_live) {
                    ::close(live.socket);
                    for (auto& connection : pThis->m_connections) {
                        if (connection.id == id) {
                            connection.closed = true;
                            connection.closedTick = GetTickCount();
                        }
                    }
                }
                pThis->m_live.clear();
                pThis->m_bCloseAll = false;
                pThis->m_changed.notify_all();
            }
            // The first two poll entries are the listener and the stop descriptor, so fds[i]
            // belongs to ids[i - 2]; both lists must be filled in step.
            for (auto& [id, live] : pThis->m_live) {
                fds.push_back({live.socket, POLLIN, 0});
                ids.push_back(id);
            }
            nFlowMs = pThis->m_script.flowIntervalMs;
        }
        // Without a flow the wait is 50 ms, which bounds how long a CloseAll request goes
        // unnoticed on an idle server.
        const int nTimeout = nFlowMs > 0 ? static_cast<int>(nFlowMs) : 50;
        if (::poll(fds.data(), fds.size(), nTimeout) < 0) continue;
        if (fds[0].revents & POLLIN) {
            const int s = ::accept4(pThis->m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (s >= 0) {
                std::lock_guard<std::mutex> lock(pThis->m_lock);
                const int id = pThis->m_nNextId++;
                pThis->m_live[id].socket = s;
                Connection connection;
                connection.id = id;
                pThis->m_connections.push_back(connection);
                pThis->m_changed.notify_all();
            }
        }
        // A client accepted in this pass is not in fds yet and is first read in the next one. The
        // entry is looked up by id because OnReadable may erase it from m_live.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            std::lock_guard<std::mutex> lock(pThis->m_lock);
            auto it = pThis->m_live.find(ids[i - 2]);
            if (it != pThis->m_live.end()) pThis->OnReadable(it->first, it->second);
        }
        // Traffic can end the poll early, so the tick decides. With an interval of 100 ms and data
        // arriving after 30 ms, nothing flows in that pass, and the next poll again waits up to
        // 100 ms; the interval is therefore a minimum spacing.
        if (nFlowMs > 0 && netcommon::HasTickElapsed(pThis->m_nLastFlowTick, nFlowMs)) pThis->Flow();
    }
    return 0;
}

// Called with m_lock held. It reads one block of up to 8192 bytes; what is left keeps the socket
// readable for the next poll. After the closing path the live reference is dangling, so nothing
// may use it after the erase.
void CMediaServer::OnReadable(int id, Live& live) {
    uint8_t block[8192];
    const ssize_t n = ::recv(live.socket, block, sizeof block, MSG_DONTWAIT);
    Connection* pConnection = nullptr;
    for (auto& connection : m_connections) {
        if (connection.id == id) pConnection = &connection;
    }
    if (n <= 0) {
        // These two mean only that there is nothing to read now. Zero bytes (the peer has closed)
        // and other errors end the connection.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        ::close(live.socket);
        if (pConnection != nullptr) {
            pConnection->closed = true;
            pConnection->closedTick = GetTickCount();
        }
        m_live.erase(id);
        m_changed.notify_all();
        return;
    }
    if (pConnection != nullptr && m_script.keepBytes)
        pConnection->received.insert(pConnection->received.end(), block, block + n);
    live.pending.insert(live.pending.end(), block, block + n);
    ParseInput(id, live);
    m_changed.notify_all();
}

// Called with m_lock held after each received block, it works on whatever has accumulated in
// live.pending. An empty request means the connect request is still awaited; once it is filled,
// later bytes are taken as stream frames. Incomplete input stays in pending for the next call.
void CMediaServer::ParseInput(int id, Live& live) {
    Connection* pConnection = nullptr;
    for (auto& connection : m_connections) {
        if (connection.id == id) pConnection = &connection;
    }
    if (pConnection == nullptr) return;
    if (pConnection->request.empty()) {
        if (live.pending.size() < kHeaderSize) return;
        const uint32_t nTotal = netcommon::ReadU32(live.pending.data() + 8);
        if (nTotal < kHeaderSize || nTotal > kMaxRequest) {
            // Not a request this server understands: it drops the connection.
            pConnection->request.assign(live.pending.begin(), live.pending.end());
            live.pending.clear();
            return;
        }
        if (live.pending.size() < nTotal) return;
        pConnection->request.assign(live.pending.begin(), live.pending.begin() + nTotal);
        live.pending.erase(live.pending.begin(), live.pending.begin() + nTotal);
        // A request with no room for the first body word leaves requestType at 0, which matches
        // neither voice type.
        if (pConnection->request.size() >= kHeaderSize + 4)
            pConnection->requestType = netcommon::ReadU32(pConnection->request.data() + kHeaderSize);
        const uint8_t main = pConnection->request[5];
        const uint16_t sub = netcommon::ReadU16(pConnection->request.data() + 6);
        // The reply's sub is one above the request's: 3 is answered with 4, and 5 with 6.
        if (main == 3 && (sub == 3 || sub == 5) && m_script.answer) {
            std::vector<uint8_t> reply(kHeaderSize, 0);
            netcommon::CCtrlHeader::Build(reply.data(), 3, static_cast<uint16_t>(sub + 1), kHeaderSize, nullptr,
                                          netcommon::ReadU16(pConnection->request.data() + 2));
            reply[4] = m_script.result;
            if (m_script.badMark) reply[0] = 'X';
            // The client gets 20 header bytes, then after 20 ms the other 28 with the scripted
            // frames behind them, so it has to reassemble the header from two reads.
            if (m_script.splitReply) {
                SendRaw(live.socket, std::vector<uint8_t>(reply.begin(), reply.begin() + 20));
                ::usleep(20000);
                reply.erase(reply.begin(), reply.begin() + 20);
            }
            for (const auto& frame : m_script.frames) reply.insert(reply.end(), frame.begin(), frame.end());
            SendRaw(live.socket, reply);
            // Set after the reply has gone out, so flowed and broadcast frames cannot come before
            // it.
            live.answered = true;
        }
    }
    // Stream frames from the client.
    while (live.pending.size() >= netcommon::kStreamFrameHeadSize) {
        // Input that does not start with a marker is dropped one byte at a time until a frame head
        // lines up again. A length smaller than the head is handled the same way, since it would
        // otherwise never advance properly.
        if (!netcommon::CStreamFrame::HasMarker(live.pending.data())) {
            live.pending.erase(live.pending.begin());
            continue;
        }
        const uint16_t nLength = netcommon::ReadU16(live.pending.data() + 6);
        if (nLength < netcommon::kStreamFrameHeadSize) {
            live.pending.erase(live.pending.begin());
            continue;
        }
        if (live.pending.size() < nLength) break;
        Frame frame;
        frame.type = netcommon::CStreamFrame::TypeOf(live.pending[5]);
        frame.bytes.assign(live.pending.begin(), live.pending.begin() + nLength);
        frame.tick = GetTickCount();
        ++pConnection->framesIn;
        if (frame.type == netcommon::kFrameDeviceList && nLength >= netcommon::kStreamFrameHeadSize + 4)
            pConnection->listedDevices = netcommon::ReadU32(frame.bytes.data() + netcommon::kStreamFrameHeadSize);
        if (m_script.echoTalkback && pConnection->requestType == kRequestTalkback && live.answered) {
            ::send(live.socket, frame.bytes.data(), frame.bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            ++pConnection->framesOut;
        }
        // The frame is moved away here, so the echo and the device count above must come first.
        if (m_script.keepBytes) pConnection->frames.push_back(std::move(frame));
        live.pending.erase(live.pending.begin(), live.pending.begin() + nLength);
    }
}

// Called without m_lock, which it takes itself; m_nLastFlowTick needs no lock because only the
// server thread uses it.
void CMediaServer::Flow() {
    m_nLastFlowTick = GetTickCount();
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t> payload(m_script.flowFrameBytes, 0x5A);
    std::vector<uint8_t> frame = MakeFrame(netcommon::kFrameData, payload);
    for (auto& [id, live] : m_live) {
        if (!live.answered) continue;
        const std::vector<uint8_t>* pFrame = &frame;
        Connection* pConnection = nullptr;
        for (auto& connection : m_connections)
            if (connection.id == id) pConnection = &connection;
        if (!m_script.audioFrames.empty() && pConnection != nullptr) {
            // Once audioFrames is set, connections of other request types get no flow at all.
            if (pConnection->requestType != kRequestLiveAudio) continue;
            // Each connection has its own position in the list: with three audio frames it gets 0,
            // 1, 2 and then 0 again.
            pFrame = &m_script.audioFrames[live.nextAudio++ % m_script.audioFrames.size()];
            ++pConnection->framesOut;
        }
        // Non-blocking: a client that does not read just misses frames.
        ::send(live.socket, pFrame->data(), pFrame->size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    }
}

}  // namespace platsim
