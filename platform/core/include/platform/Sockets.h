#pragma once

// Winsock vocabulary over POSIX sockets, plus the waits the network code needs.

#include <netinet/in.h>
#include <sys/socket.h>

#include <string>

#include "platform/WinTypes.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

struct WSADATA {
    WORD wVersion = 0;
};
// Nothing to start on POSIX; kept so start-up code reads the same. Both return 0.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();  // errno of the calling thread
// Shuts the socket down, then closes it, so a wait or receive pending on another thread ends as it does
// on Windows. 0, or SOCKET_ERROR for an invalid socket.
int closesocket(SOCKET s);

namespace platform {

// Waits until the socket is readable (or writable), has an error or was hung up; 1 ready, 0 time-out, -1 error
// (for example a closed socket). INFINITE waits without limit. Any descriptor number works (poll, not select).
int WaitReadable(SOCKET s, DWORD timeoutMs);
int WaitWritable(SOCKET s, DWORD timeoutMs);
bool SetNonBlocking(SOCKET s, bool nonBlocking);
// Connects a TCP socket within the time-out; the socket is left blocking. Returns true when connected; on
// failure errno (WSAGetLastError) holds the reason, ETIMEDOUT for the time-out.
bool ConnectWithTimeout(SOCKET s, const sockaddr_in& address, DWORD timeoutMs);
// Resolves a dotted address or a host name to an IPv4 address (port in host order). false when it fails.
// A host name may block for the system resolver's own time-out.
bool ResolveIPv4(const std::string& host, unsigned short port, sockaddr_in* out);
std::string AddressText(const sockaddr_in& address);  // "a.b.c.d"

}  // namespace platform
