#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

int WSAStartup(WORD version, WSADATA* data) {
    if (data != nullptr) data->wVersion = version;
    return 0;
}

int WSACleanup() {
    return 0;
}

int WSAGetLastError() {
    return errno;
}

// As with Winsock, closing a socket ends the waits and receives other threads have pending on it: the
// shutdown wakes them (a bare close() would leave them blocked on Linux).
int closesocket(SOCKET s) {
    if (s < 0) {
        errno = EBADF;
        return SOCKET_ERROR;
    }
    const int savedErrno = errno;
    ::shutdown(s, SHUT_RDWR);  // fails harmlessly on sockets that never connected
    errno = savedErrno;
    return ::close(s) == 0 ? 0 : SOCKET_ERROR;
}

namespace platform {
namespace {

// poll() rather than select(): select cannot watch a descriptor numbered FD_SETSIZE or above and would
// write past its set. Interrupted waits resume with the time that is left.
int WaitFor(SOCKET s, short events, DWORD timeoutMs) {
    if (s < 0) {
        errno = EBADF;
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        int waitMs = -1;
        if (timeoutMs != INFINITE) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        pollfd entry{s, events, 0};
        const int result = ::poll(&entry, 1, waitMs);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) return result;
        if (entry.revents & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        // Readiness, an error or a hang-up all end the wait; the next call on the socket tells which.
        return 1;
    }
}

}  // namespace

int WaitReadable(SOCKET s, DWORD timeoutMs) {
    return WaitFor(s, POLLIN, timeoutMs);
}

int WaitWritable(SOCKET s, DWORD timeoutMs) {
    return WaitFor(s, POLLOUT, timeoutMs);
}

bool SetNonBlocking(SOCKET s, bool nonBlocking) {
    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || ::fcntl(s, F_SETFL, wanted) == 0;
}

bool ConnectWithTimeout(SOCKET s, const sockaddr_in& address, DWORD timeoutMs) {
    if (s < 0 || !SetNonBlocking(s, true)) return false;
    int error = 0;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            const int ready = WaitWritable(s, timeoutMs);
            if (ready == 0) {
                error = ETIMEDOUT;
            } else if (ready < 0) {
                error = errno;
            } else {
                socklen_t length = sizeof error;
                if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            }
        }
    }
    SetNonBlocking(s, false);
    errno = error;
    return error == 0;
}

bool ResolveIPv4(const std::string& host, unsigned short port, sockaddr_in* out) {
    if (out == nullptr || host.empty()) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
        address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    *out = address;
    return true;
}

std::string AddressText(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

}  // namespace platform
