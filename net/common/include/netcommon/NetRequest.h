#pragma once

// One-shot requests (one header and body out, one reply back) and the connect-to-any loop.
//
// Every function reports each failure (connect, short send, time-out, closed connection, unexpected main or
// sub type, a reply length that is not sane, no memory to hold the reply) as 1; success is 0 with the reply's result
// byte and body in the outs, which are cleared at entry and on every failure. Time-outs come from the timing table
// (NetTiming.h). They block the calling thread and are meant for worker threads; nStopFd (CThreadWrapper::StopFd) ends
// a wait early with a failure.

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "platform/WinTypes.h"

namespace netcommon {

class CThreadWrapper;

constexpr int kOneShotBufferBytes = 512000;
constexpr size_t kMaxDatagramBytes = 1460;

struct NetRequest {
    const char* session = nullptr;  // null or empty: an empty session field
    uint8_t mainType = 0;
    uint16_t subType = 0;
    uint16_t sequence = 0;  // UDP only; TCP requests carry 0
    const void* body = nullptr;
    uint32_t bodyLength = 0;
    uint16_t replySubType = 0;
    uint32_t maxReplyLength = kMaxReplyLength;  // the most total length the reply may announce
};

// Connects to host:port (oneShotConnectMs), runs NetRequestTcpOn, closes the socket.
int NetRequestTcp(const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply, const char* host,
                  unsigned short port, int nStopFd = -1);
// Sends header and body on a connected socket and reads the reply: the first block must carry a reply header
// for (main, reply sub); the reply holds exactly total length - 48 bytes, assembled from the blocks received.
// A reply that announces more than the request's maxReplyLength fails, and the log says so. The reply's room grows
// in steps with what came, each step as large as all before it (up to the announced length), so a false length costs
// memory only as its bytes arrive; when no memory can be had for them the request fails, what it held is freed, and
// the log says so.
int NetRequestTcpOn(int s, const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply,
                    DWORD nSendTimeoutMs, DWORD nReadTimeoutMs, int nStopFd = -1);
// Creates a UDP socket, resolves host and runs NetRequestUdpTo.
int NetRequestUdp(const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply, const char* host,
                  unsigned short port, int nStopFd = -1);
// One datagram out; one reply datagram of at most 1460 bytes back whose total length equals its size.
int NetRequestUdpTo(int s, const NetRequest& request, uint8_t* outResult, std::vector<uint8_t>* outReply,
                    const sockaddr_in& address, int nStopFd = -1);

// Tries each address in order with connectAnyMs per try; stops at the first success (0, socket in out), at
// the end of the list or when the worker's stop event is set (1). An empty list gives 1.
int ConnectToAny(int* out, const std::vector<std::string>& list, unsigned short port, const CThreadWrapper* worker);

}  // namespace netcommon
