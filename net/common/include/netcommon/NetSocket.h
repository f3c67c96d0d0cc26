#pragma once

// Socket operations of the network libraries: IPv4 only, sockets non-blocking from their creation, every
// wait bounded by a millisecond time-out. A socket is an int, -1 for none.
//
// Every wait also takes an optional stop descriptor (CThreadWrapper::StopFd): when it becomes readable the
// wait ends at once with kWaitStopped, so a worker's Stop interrupts its socket waits without closing a
// descriptor that another thread is using.

#include <netinet/in.h>

#include <cstddef>

#include "platform/WinTypes.h"

namespace netcommon {

constexpr int kNoSocket = -1;
constexpr int kWaitStopped = -2;  // a wait ended because the stop descriptor was signalled

int InitWinsock();     // nothing to start on POSIX (SIGPIPE is avoided per send); 0
int CleanupWinsock();  // 0

// IPv4 datagram socket with reuse-address and non-blocking mode, not bound. 1 when it cannot be made.
int CreateUdpSocket(int* out);
// A dotted address or a host name to its first IPv4 address (port 0). 1 when there is none or it is 0.0.0.0.
int ResolveHostIPv4(const char* host, in_addr* out);
// Stream socket (reuse-address, non-blocking, linger 2 s) connected within nTimeoutMs. 0 with the socket in
// out; 1 when it cannot be made (out untouched) or the connect fails or times out (socket closed, out = -1).
int ConnectWithTimeout(int* out, const sockaddr_in& address, DWORD nTimeoutMs, int nStopFd = -1);
// Resolves the host (a failed resolution connects to 0.0.0.0, which fails) and connects.
int ConnectToHost(int* out, const char* host, unsigned short port, DWORD nTimeoutMs, int nStopFd = -1);

int SetSocketReuseAddr(int s);
int SetSocketNonBlocking(int s);
int SetSocketLinger(int s, int on, int seconds);
int SetSocketSendBuffer(int s, int bytes);
int SetSocketRecvBuffer(int s, int bytes);
// 1 for -1; else shuts both directions down, closes, 0.
int CloseSocket(int s);

// Waits until the socket is readable (bForWrite 0) or writable (1), or shows an error: above 0 ready,
// 0 time-out, below 0 error or kWaitStopped.
int WaitSocket(int s, int bForWrite, DWORD nTimeoutMs, int nStopFd = -1);

// Sends until all bytes are out, waiting up to nTimeoutMs for writability before each send; returns the
// bytes sent before a time-out, or 0 when a send fails.
int SendAll(int s, const void* data, size_t length, DWORD nTimeoutMs, int nStopFd = -1);
int SendOnce(int s, const void* data, size_t length);
// Waits for writability (0 on time-out), then one sendto. Returns sendto's result.
int SendToWithTimeout(int s, const void* data, size_t length, const sockaddr_in& address, DWORD nTimeoutMs,
                      int nStopFd = -1);
// Resolves the host on every call, then SendToWithTimeout; -1 when the host does not resolve.
int SendToHost(int s, const void* data, size_t length, const char* host, unsigned short port, DWORD nTimeoutMs,
               int nStopFd = -1);
int RecvOnce(int s, void* buffer, size_t size);
// One read that never blocks, whatever the socket's mode (-1 with EAGAIN when nothing is queued).
int RecvNoWait(int s, void* buffer, size_t size);
// Waits for readability (0 on time-out, below 0 when stopped), then one recv.
int RecvWithTimeout(int s, void* buffer, size_t size, DWORD nTimeoutMs, int nStopFd = -1);
int RecvFromOnce(int s, void* buffer, size_t size, sockaddr_in* from);
int RecvFromWithTimeout(int s, void* buffer, size_t size, sockaddr_in* from, DWORD nTimeoutMs, int nStopFd = -1);
// A datagram socket here does not fail after an ICMP port-unreachable the way Winsock's does: nothing to do; 1.
int DisableUdpConnReset(int s);

// Makes a loopback address (127.0.0.1) with the port in host order; for servers and tests.
sockaddr_in LoopbackAddress(unsigned short port);
// The port in host order of a bound socket; 0 when unknown.
unsigned short BoundPort(int s);

}  // namespace netcommon
