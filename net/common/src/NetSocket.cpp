/*
 * Wraps IPv4 TCP and UDP sockets in free functions whose waits can be cut short through a second
 * descriptor. Sockets made here are set non-blocking, so the waiting is done in WaitSocket, which
 * the connect, send and receive helpers with a timeout call before they touch the socket.
 * Creating, resolving and connecting return 0 for success and 1 for failure, while the transfer
 * helpers return byte counts. No state is kept between calls, and a descriptor handed out belongs
 * to the caller, who has to close it.
 */
#include "netcommon/NetSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace netcommon {

int InitWinsock() {
    return 0;
}

int CleanupWinsock() {
    return 0;
}

int CreateUdpSocket(int* out) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 1;
    SetSocketReuseAddr(s);
    SetSocketNonBlocking(s);
    *out = s;
    return 0;
}

int ResolveHostIPv4(const char* host, in_addr* out) {
    if (host == nullptr || *host == '\0') return 1;
    in_addr parsed{};
    if (inet_pton(AF_INET, host, &parsed) == 1) {
        if (parsed.s_addr == 0) return 1;
        *out = parsed;
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) return 1;
    // The address is copied out before freeaddrinfo releases the list it sits in.
    const in_addr first = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
    freeaddrinfo(result);
    if (first.s_addr == 0) return 1;
    *out = first;
    return 0;
}

int ConnectWithTimeout(int* out, const sockaddr_in& address, DWORD nTimeoutMs, int nStopFd) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 1;
    SetSocketReuseAddr(s);
    SetSocketNonBlocking(s);
    // With linger on, a later close may wait up to 2 seconds for unsent bytes to go out.
    SetSocketLinger(s, 1, 2);
    bool connected = false;
    if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        // Becoming writable only says that the connection attempt has ended. SO_ERROR tells how: 0
        // means connected, while a refusal leaves its error code there.
        if (WaitSocket(s, 1, nTimeoutMs, nStopFd) > 0) {
            int error = 0;
            socklen_t len = sizeof error;
            connected = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    if (!connected) {
        close(s);
        *out = kNoSocket;
        return 1;
    }
    *out = s;
    return 0;
}

int ConnectToHost(int* out, const char* host, unsigned short port, DWORD nTimeoutMs, int nStopFd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ResolveHostIPv4(host, &address.sin_addr);  // unresolved: 0.0.0.0, whose connect fails
    // The address starts as zero and stays zero when resolving fails, so this test stands in for
    // the resolver's return value.
    if (address.sin_addr.s_addr == 0) {
        *out = kNoSocket;
        return 1;
    }
    return ConnectWithTimeout(out, address, nTimeoutMs, nStopFd);
}

int SetSocketReuseAddr(int s) {
    const int on = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return 0;
}

int SetSocketNonBlocking(int s) {
    // The current flags are read first so that setting O_NONBLOCK keeps the others.
    const int flags = fcntl(s, F_GETFL, 0);
    if (flags >= 0) fcntl(s, F_SETFL, flags | O_NONBLOCK);
    return 0;
}

int SetSocketLinger(int s, int on, int seconds) {
    linger value{on, seconds};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &value, sizeof value);
    return 0;
}

int SetSocketSendBuffer(int s, int bytes) {
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    return 0;
}

int SetSocketRecvBuffer(int s, int bytes) {
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    return 0;
}

int CloseSocket(int s) {
    if (s < 0) return 1;
    // shutdown ends the connection itself, even if another descriptor still refers to it; close
    // only gives up this one.
    shutdown(s, SHUT_RDWR);
    close(s);
    return 0;
}

// Waits until the socket is ready or nStopFd becomes readable. Returns a positive value when
// ready, 0 when time ran out, -1 for a bad socket or failed poll, and kWaitStopped for a stop. The
// stop descriptor is only polled, not read, so one stop signal also ends later waits on it.
int WaitSocket(int s, int bForWrite, DWORD nTimeoutMs, int nStopFd) {
    if (s < 0) return -1;
    pollfd fds[2] = {{s, static_cast<short>(bForWrite != 0 ? POLLOUT : POLLIN), 0}, {nStopFd, POLLIN, 0}};
    // A negative nStopFd means there is no stop signal, and the second entry is left out of the
    // poll.
    const nfds_t count = nStopFd >= 0 ? 2 : 1;
    const int timeout = nTimeoutMs == INFINITE ? -1 : static_cast<int>(nTimeoutMs);
    int r;
    do {
        r = poll(fds, count, timeout);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) return r;
    // Tested before the socket's own result, so a stop wins when both are ready.
    if (count == 2 && (fds[1].revents & POLLIN) != 0) return kWaitStopped;
    if ((fds[0].revents & POLLNVAL) != 0) return -1;
    return r;  // readiness or an error condition: the next call on the socket reports which
}

// The timeout applies to each wait, not to the whole transfer. If 600 of 1000 bytes are out when a
// wait times out or is stopped, the result is 600; if send itself fails at that point, it is 0.
// Only a result equal to length means that everything was handed to the socket.
int SendAll(int s, const void* data, size_t length, DWORD nTimeoutMs, int nStopFd) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t sent = 0;
    while (sent < length) {
        if (WaitSocket(s, 1, nTimeoutMs, nStopFd) <= 0) break;
        // Without MSG_NOSIGNAL, writing to a broken connection raises SIGPIPE, which by default
        // ends the process.
        const ssize_t n = send(s, bytes + sent, length - sent, MSG_NOSIGNAL);
        // The socket may refuse data even after poll reported it writable, so these errors lead
        // back to the wait instead of ending the transfer.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return 0;
        sent += static_cast<size_t>(n);
    }
    return static_cast<int>(sent);
}

int SendOnce(int s, const void* data, size_t length) {
    return static_cast<int>(send(s, data, length, MSG_NOSIGNAL));
}

int SendToWithTimeout(int s, const void* data, size_t length, const sockaddr_in& address, DWORD nTimeoutMs,
                      int nStopFd) {
    if (WaitSocket(s, 1, nTimeoutMs, nStopFd) <= 0) return 0;
    return static_cast<int>(
        sendto(s, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int SendToHost(int s, const void* data, size_t length, const char* host, unsigned short port, DWORD nTimeoutMs,
               int nStopFd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // An unresolved host gives -1, which keeps it apart from the 0 that SendToWithTimeout returns
    // when its wait does not succeed.
    if (ResolveHostIPv4(host, &address.sin_addr) != 0) return -1;
    return SendToWithTimeout(s, data, length, address, nTimeoutMs, nStopFd);
}

int RecvOnce(int s, void* buffer, size_t size) {
    return static_cast<int>(recv(s, buffer, size, 0));
}

int RecvNoWait(int s, void* buffer, size_t size) {
    // MSG_DONTWAIT keeps this one call from blocking even on a socket that is in blocking mode.
    return static_cast<int>(recv(s, buffer, size, MSG_DONTWAIT));
}

int RecvWithTimeout(int s, void* buffer, size_t size, DWORD nTimeoutMs, int nStopFd) {
    const int r = WaitSocket(s, 0, nTimeoutMs, nStopFd);
    // A 0 from here means that time ran out; a 0 from RecvOnce on a TCP socket means that the peer
    // ended the stream. Callers get the same value for both.
    if (r <= 0) return r;
    return RecvOnce(s, buffer, size);
}

int RecvFromOnce(int s, void* buffer, size_t size, sockaddr_in* from) {
    // Zeroed so that *from holds a defined address even when recvfrom fails.
    sockaddr_in address{};
    socklen_t len = sizeof address;
    const ssize_t n = recvfrom(s, buffer, size, 0, reinterpret_cast<sockaddr*>(&address), &len);
    if (from != nullptr) *from = address;
    return static_cast<int>(n);
}

int RecvFromWithTimeout(int s, void* buffer, size_t size, sockaddr_in* from, DWORD nTimeoutMs, int nStopFd) {
    const int r = WaitSocket(s, 0, nTimeoutMs, nStopFd);
    if (r <= 0) return r;
    return RecvFromOnce(s, buffer, size, from);
}

int DisableUdpConnReset(int) {
    return 1;
}

sockaddr_in LoopbackAddress(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Tells which port the system picked after a bind to port 0. The result is 0 when the socket's
// name cannot be read.
unsigned short BoundPort(int s) {
    sockaddr_in address{};
    socklen_t len = sizeof address;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &len) != 0) return 0;
    return ntohs(address.sin_port);
}

}  // namespace netcommon
