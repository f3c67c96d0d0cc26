/*
 * Runs a loopback TCP server whose single thread polls the stop signal, the listening socket and
 * the open connections together. Routine accepts, reads, records and calls the handler, while Send
 * and CloseConnection may come from other threads and find a connection by its id. m_lock covers
 * just the map of connections; each socket has its own lock for sending, and shared ownership
 * keeps its descriptor open while someone uses it. Only Routine, Stop and the last owner of a
 * socket take part in ending it: other callers shut it down and leave the rest to the reader.
 */
#include "TcpListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <vector>

#include "WholeSend.h"
#include "netcommon/NetSocket.h"

namespace platsim {

using namespace netcommon;

CTcpListener::CTcpListener(std::string name, CRecorder* recorder) : m_name(std::move(name)), m_recorder(recorder) {}

CTcpListener::~CTcpListener() {
    Stop();
}

CTcpListener::Socket::~Socket() {
    close(fd);
}

bool CTcpListener::Start(unsigned short port, Handler handler) {
    // A second Start replaces the first: the old thread, connections and socket go before new ones
    // are made. m_nextId runs on, so old ids do not come to mean new connections.
    Stop();
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) return false;
    SetSocketReuseAddr(m_socket);
    const sockaddr_in address = LoopbackAddress(port);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_socket, 16) != 0) {
        close(m_socket);
        m_socket = -1;
        return false;
    }
    // The port is asked of the socket, since a request for port 0 leaves the choice to the kernel.
    m_port = BoundPort(m_socket);
    // The handler must be in place before the thread starts, because Routine reads it without a
    // lock.
    m_handler = std::move(handler);
    m_thread.Start(&CTcpListener::Routine, this);
    return true;
}

void CTcpListener::Stop() {
    // The thread ends first, so that Routine is not polling or changing these sockets while they
    // are closed. Connections dropped here get no kClosed call.
    m_thread.Stop(INFINITE);
    std::lock_guard<std::mutex> lock(m_lock);
    // A send under way ends at once; the descriptor closes when it lets go.
    for (const auto& [id, s] : m_connections) shutdown(s->fd, SHUT_RDWR);
    m_connections.clear();
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

std::shared_ptr<CTcpListener::Socket> CTcpListener::SocketOf(int connection) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_connections.find(connection);
    return found == m_connections.end() ? nullptr : found->second;
}

bool CTcpListener::Send(int connection, std::span<const uint8_t> bytes) {
    // m_lock is released again before the send, so a slow peer holds up only the senders on its
    // own connection and not the reader or other connections.
    const auto socket = SocketOf(connection);
    if (!socket) return false;
    std::lock_guard<std::mutex> turn(socket->sending);
    return SendWholeOrEnd(socket->fd, bytes.data(), bytes.size(), kSendTimeoutMs);
}

bool CTcpListener::Send(int connection, std::span<const uint8_t> head, std::span<const uint8_t> body) {
    const auto socket = SocketOf(connection);
    if (!socket) return false;
    // Held over both parts, so that no other message can slip in between head and body.
    std::lock_guard<std::mutex> turn(socket->sending);
    const int s = socket->fd;
    int cork = 1;
    setsockopt(s, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    const bool sent = SendWholeOrEnd(s, head.data(), head.size(), kSendTimeoutMs) &&
                      SendWholeOrEnd(s, body.data(), body.size(), kSendTimeoutMs);
    // Taking the cork out sends the last partly filled segment at once; left in, it would be held
    // back for a while.
    cork = 0;
    setsockopt(s, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    return sent;
}

void CTcpListener::CloseConnection(int connection) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_connections.find(connection);
    if (found == m_connections.end()) return;
    shutdown(found->second->fd, SHUT_RDWR);  // the reader sees the end and forgets the connection
}

DWORD CTcpListener::Routine(void* self) {
    auto* listener = static_cast<CTcpListener*>(self);
    std::vector<uint8_t> buffer(256 * 1024);  // large reads: a fast sender's frames mostly arrive whole
    while (!listener->m_thread.IsStopSet()) {
        // fds and ids run in parallel: slots 0 and 1 are the stop signal and the listening socket,
        // with dummy ids, and connections start at 2. The lists are rebuilt each round, so a
        // connection accepted below is first polled in the next one.
        std::vector<pollfd> fds = {{listener->m_thread.StopFd(), POLLIN, 0}, {listener->m_socket, POLLIN, 0}};
        std::vector<int> ids = {0, 0};
        std::vector<std::shared_ptr<Socket>> held;  // open until this round is done with them
        {
            std::lock_guard<std::mutex> lock(listener->m_lock);
            for (const auto& [id, s] : listener->m_connections) {
                fds.push_back({s->fd, POLLIN, 0});
                ids.push_back(id);
                held.push_back(s);
            }
        }
        // There is no timeout, as the stop descriptor wakes the call. A failure such as an
        // interrupting signal just starts a new round.
        if (poll(fds.data(), fds.size(), -1) <= 0) continue;
        if (fds[0].revents != 0) break;
        if ((fds[1].revents & POLLIN) != 0) {
            const int s = accept4(listener->m_socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (s >= 0) {
                int id;
                {
                    std::lock_guard<std::mutex> lock(listener->m_lock);
                    id = listener->m_nextId++;
                    listener->m_connections[id] = std::make_shared<Socket>(s);
                }
                // The handler is called without m_lock, since it may call Send or CloseConnection,
                // which take it.
                if (listener->m_handler) listener->m_handler(id, Event::kConnected, {});
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            // Any event leads here, errors and hang-ups included, because recv then tells which it
            // was. Data beyond the buffer size makes the next poll return at once.
            const ssize_t n = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                const std::span<const uint8_t> bytes(buffer.data(), static_cast<size_t>(n));
                if (listener->m_recorder != nullptr) {
                    Received r;
                    r.listener = listener->m_name;
                    r.bytes.assign(bytes.begin(), bytes.end());
                    r.stream = true;
                    r.connection = ids[i];
                    listener->m_recorder->Add(std::move(r));
                }
                if (listener->m_handler) listener->m_handler(ids[i], Event::kData, bytes);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                {
                    std::lock_guard<std::mutex> lock(listener->m_lock);
                    // The id is removed before the handler hears of the end, so a Send to it from
                    // there returns false. EAGAIN and EINTR do not count as an end.
                    listener->m_connections.erase(ids[i]);
                }
                if (listener->m_handler) listener->m_handler(ids[i], Event::kClosed, {});
            }
        }
    }
    return 0;
}

}  // namespace platsim
