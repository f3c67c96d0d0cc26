#pragma once

// The exchanges of a transfer with the platform's data servers, shared by the transport workers of both network
// libraries: the address request on the user server's UDP port (which server serves the transfer), the
// connection to one of the addresses its reply names, and the handshake on that connection (request out, reply
// header and a fixed tail back, result byte judged).
//
// Everything blocks the calling worker thread; the worker's stop event ends every wait.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace netcommon {

class CThreadWrapper;

// Transport messages that the shared workers report (TransMsgCallback); each library adds its own.
constexpr int kTransMsgFailed = 1;
constexpr int kTransMsgEnd = 3;  // the receiving side: the server sent everything

// Transport error codes.
constexpr int kTransErrRequest = 101;   // address request or connection failed
constexpr int kTransErrRecvBusy = 107;  // the receiving data server is busy
constexpr int kTransErrSendBusy = 108;  // the sending data server is busy
constexpr int kTransErrLost = 110;      // connection lost, or silent for the data silence interval
constexpr int kTransErrReconnect = 26;  // error-frame code that asks for a new connection

// Main and sub types of the data-server exchanges.
constexpr uint8_t kMainData = 3;
constexpr uint16_t kSubDataAddr = 1;
constexpr uint16_t kSubDataAddrReply = 2;
constexpr uint16_t kSubRecvConnect = 5;
constexpr uint16_t kSubRecvConnectReply = 6;
constexpr uint16_t kSubSendConnect = 7;
constexpr uint16_t kSubSendConnectReply = 8;

// The address request's body (kind word, transfer record, zeros behind it) and the part of the reply that is
// kept; the reply's server record starts at kDataAddrRecordOffset.
constexpr size_t kDataAddrRequestSize = 408;
constexpr size_t kDataAddrReplySize = 204;
constexpr size_t kDataAddrRecordOffset = 4;

// Socket buffers of a data connection.
constexpr int kDataSendBufferBytes = 102400;
constexpr int kDataRecvBufferBytes = 4096000;

// Kinds of the address request (the first word of its body).
constexpr uint32_t kAddrKindRecv = 2;    // a receiving transfer
constexpr uint32_t kAddrKindSend = 3;    // a sending transfer
constexpr uint32_t kAddrKindSearch = 4;  // the server search (3/18)

struct DataAddrRequest {
    std::string session;
    std::string address;  // the user server
    unsigned short port = 0;
    uint32_t kind = kAddrKindRecv;
    std::span<const uint8_t> record;  // behind the kind; at most kDataAddrRequestSize - 4 bytes
    int tries = 2;
    bool numberTries = false;     // sequence n + 1 for try n (else 0)
    const char* trace = nullptr;  // when set, DebugTrace "<trace> nCount:%d" before every try
    uint16_t subType = kSubDataAddr;
    uint16_t replySubType = kSubDataAddrReply;
};

// Sends the address request (a fresh UDP socket per try, NetRequestUdp) until a reply comes or the tries are
// spent, waiting dataAddrRetryMs between tries. 0 with the reply's first kDataAddrReplySize bytes in reply; -1
// when stopped; else the reply's refusing result byte (no further try) or 101 (no usable reply).
int RequestDataServer(const DataAddrRequest& request, const CThreadWrapper* thread, uint8_t* reply);

// Connects to the first answering address of the server record at kDataAddrRecordOffset of an address reply
// (BuildServerAddrList with the preferred text). 0 with the socket in *out; else 1 (a record that cannot be read
// included).
int ConnectToAddrReply(const uint8_t* addrReply, const std::string& preferred, const CThreadWrapper* thread, int* out);

struct DataHandshake {
    uint8_t mainType = kMainData;
    uint16_t replySubType = 0;
    size_t replyBytes = 48;  // the reply header and the fixed tail behind it
};

// Sends request whole (dataSendMs) on a connected socket and reads replyBytes (dataReplyMs per read), whose
// header must be a reply of (main, reply sub). 0 with the bytes in reply and the socket still open; otherwise
// the socket is closed and the result is 101 (a failed send or read, another reply) or the server's refusing
// result byte, with *refused telling which.
int RunDataHandshake(int s, std::span<const uint8_t> request, const DataHandshake& handshake,
                     const CThreadWrapper* thread, uint8_t* reply, bool* refused);

struct DataConnect {
    const uint8_t* addrReply = nullptr;  // the kept address reply
    std::string preferred;               // the user server's address: tried first when the record lists it
    std::string session;
    uint16_t subType = 0;             // request 3/sub; the reply is 3/(sub + 1)
    std::span<const uint8_t> record;  // the transfer record behind the header
    size_t replyBytes = 48;
    int busyResult = 0;  // the result that allows another attempt
};

// The connection of a transfer: ConnectToAddrReply, the data socket buffers, the request (header of total length
// 48 + record, sequence 0) and the handshake. 0 with the socket in *out and the reply bytes in reply; otherwise
// the code (101 or the refusing result) with *retry set for a failed connection and for the busy result.
int ConnectDataServer(const DataConnect& connect, const CThreadWrapper* thread, int* out, uint8_t* reply, bool* retry);

}  // namespace netcommon
