/*
 * Wraps IPv4 TCP sockets in calls that take a wait limit in milliseconds. ConnectToHost resolves a
 * name and passes the address to ConnectWithTimeout, which hands back a non-blocking socket;
 * SendAll and RecvWithTimeout then wait for readiness through PollOne before each transfer. Most
 * status functions return 0 for success and 1 for failure, while the transfer functions return
 * byte counts.
 */
#include "foundation/SocketUtil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int PollOne(SOCKET s, short events, DWORD nWaitMs) {
    pollfd p{};
    p.fd = s;
    p.events = events;
    // poll takes a signed int, so waits above 0x7FFFFFFF, such as 0xFFFFFFFF, become -1, which
    // waits without limit.
    const int nTimeout = nWaitMs > 0x7FFFFFFFu ? -1 : static_cast<int>(nWaitMs);
    int r;
    do {
        // A signal restarts the wait with the full timeout, so the total can exceed nWaitMs.
        r = ::poll(&p, 1, nTimeout);
    } while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

bool InitWinsock() {
    // POSIX sockets need no start-up; a peer that closes must not kill the process with SIGPIPE, and every
    // send here passes MSG_NOSIGNAL, so there is nothing to fail.
    return false;
}

int ResolveHostIPv4(const char* host, uint32_t* pAddress) {
    if (host == nullptr || pAddress == nullptr || *host == '\0') return 1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) return 1;
    uint32_t nAddress = 0;
    for (addrinfo* p = result; p != nullptr; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in;
            // Copied out because ai_addr is typed as a generic sockaddr; this avoids reading it
            // through a pointer of another type.
            std::memcpy(&in, p->ai_addr, sizeof(in));
            nAddress = in.sin_addr.s_addr;
            break;
        }
    }
    ::freeaddrinfo(result);
    if (nAddress == 0) return 1;
    *pAddress = nAddress;
    return 0;
}

// The result of setsockopt is not checked, here or in the other option setters, which return 0
// either way.
int SetSocketReuseAddr(SOCKET s) {
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    return 0;
}

int SetSocketNonBlocking(SOCKET s) {
    const int flags = ::fcntl(s, F_GETFL, 0);
    // The flags are read first and extended, so those already set on the descriptor survive.
    if (flags >= 0) ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
    return 0;
}

int SetSocketLinger(SOCKET s, int nOn, int nSeconds) {
    linger l{};
    l.l_onoff = static_cast<uint16_t>(nOn);
    l.l_linger = static_cast<uint16_t>(nSeconds);
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    return 0;
}

int SetSocketSendBuffer(SOCKET s, int nBytes) {
    ::setsockopt(s, SOL_SOCKET, SO_SNDBUF, &nBytes, sizeof(nBytes));
    return 0;
}

int SetSocketRecvBuffer(SOCKET s, int nBytes) {
    ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, &nBytes, sizeof(nBytes));
    return 0;
}

int CloseSocket(SOCKET s) {
    if (s == INVALID_SOCKET) return 1;
    ::shutdown(s, SHUT_RDWR);
    ::close(s);
    return 0;
}

// Positive means ready, 0 timed out, negative failed. Ready also covers an error or hang-up on the
// socket, so the next call on it can still fail.
int WaitSocket(SOCKET s, int bWrite, DWORD nWaitMs) {
    return PollOne(s, bWrite ? POLLOUT : POLLIN, nWaitMs);
}

// nWaitMs limits each wait, not the whole transfer. If 4096 of 10000 bytes went out and the next
// wait times out, the result is 4096; if a send fails instead, it is 0. Only a result equal to
// nLength means that everything was handed to the socket.
int SendAll(SOCKET s, const void* data, int nLength, DWORD nWaitMs) {
    if (nLength < 1 || data == nullptr) return 0;
    const auto* p = static_cast<const char*>(data);
    int nTotal = 0;
    while (true) {
        if (WaitSocket(s, 1, nWaitMs) <= 0) break;
        const ssize_t n = ::send(s, p + nTotal, static_cast<size_t>(nLength - nTotal), MSG_NOSIGNAL);
        if (n < 1) return 0;
        nTotal += static_cast<int>(n);
        if (nTotal >= nLength) break;
    }
    return nTotal;
}

// Returns 0 for bad arguments, a timeout or a peer that closed in order, and a negative value when
// recv itself fails.
int RecvWithTimeout(SOCKET s, void* buffer, int nSize, DWORD nWaitMs) {
    if (buffer == nullptr || nSize < 1) return 0;
    if (WaitSocket(s, 0, nWaitMs) <= 0) return 0;
    return static_cast<int>(::recv(s, buffer, static_cast<size_t>(nSize), 0));
}

// Address and port are expected in network byte order. On success the caller owns the socket in
// *pOut and must close it.
int ConnectWithTimeout(SOCKET* pOut, uint32_t nAddressNet, uint16_t nPortNet, DWORD nWaitMs) {
    if (pOut == nullptr) return 1;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (s < 0) return 1;
    *pOut = s;
    SetSocketReuseAddr(s);
    // Must come before connect, which would otherwise block for as long as the system allows and
    // ignore nWaitMs.
    SetSocketNonBlocking(s);
    SetSocketLinger(s, 1, 2);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = nAddressNet;
    address.sin_port = nPortNet;
    if (nAddressNet != 0) {
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) return 0;
        if (errno == EINPROGRESS && WaitSocket(s, 1, nWaitMs) > 0) {
            // Writable only means that the attempt has ended. SO_ERROR tells whether it succeeded;
            // a refused connection also wakes the wait.
            int nError = 0;
            socklen_t nLen = sizeof(nError);
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &nError, &nLen) == 0 && nError == 0) return 0;
        }
    }
    CloseSocket(s);
    *pOut = INVALID_SOCKET;
    return 1;
}

int ConnectToHost(SOCKET* pOut, const char* host, uint16_t nPort, DWORD nWaitMs) {
    uint32_t nAddress = 0;
    // The result can be ignored: a failed lookup leaves nAddress at 0, and ConnectWithTimeout then
    // skips connect and returns 1.
    ResolveHostIPv4(host, &nAddress);
    return ConnectWithTimeout(pOut, nAddress, htons(nPort), nWaitMs);
}
