#pragma once

// Thin TCP helpers for the few connections the program opens itself (the HTTP GET client, the call-service
// client) and for host checks of dialog input. IPv4 only; failure is told by the result, nothing is logged.

#include <cstdint>

#include "platform/Sockets.h"

// Returns true on failure, false on success.
bool InitWinsock();
// Resolves a host name or dotted text; stores the first IPv4 address in network order. 0 ok, 1 failure
// (no address, or 0.0.0.0).
int ResolveHostIPv4(const char* host, uint32_t* pAddress);
int SetSocketReuseAddr(SOCKET s);
int SetSocketNonBlocking(SOCKET s);
int SetSocketLinger(SOCKET s, int nOn, int nSeconds);
int SetSocketSendBuffer(SOCKET s, int nBytes);
int SetSocketRecvBuffer(SOCKET s, int nBytes);
// Shuts both directions down and closes; 1 for an invalid socket, else 0.
int CloseSocket(SOCKET s);
// Positive when readable (bWrite 0) or writable (bWrite 1) or in error, 0 on time-out, negative on error.
int WaitSocket(SOCKET s, int bWrite, DWORD nWaitMs);
// Sends the whole buffer, waiting up to nWaitMs before each send. Returns the bytes sent (the part sent so
// far on a wait time-out), or 0 when a send fails.
int SendAll(SOCKET s, const void* data, int nLength, DWORD nWaitMs);
// 0 on time-out or wait error, else the result of one receive (0 peer closed, negative error).
int RecvWithTimeout(SOCKET s, void* buffer, int nSize, DWORD nWaitMs);
// Connects a new non-blocking TCP socket (address reuse, linger 2 s). 0 connected (the socket stays
// non-blocking), 1 failure: out is INVALID_SOCKET and nothing stays open.
int ConnectWithTimeout(SOCKET* pOut, uint32_t nAddressNet, uint16_t nPortNet, DWORD nWaitMs);
// Resolves the host (an unresolvable one leaves address 0, which fails) and connects; port in host order.
int ConnectToHost(SOCKET* pOut, const char* host, uint16_t nPort, DWORD nWaitMs);
