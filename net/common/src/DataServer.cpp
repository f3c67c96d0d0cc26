/*
 * Gets from an address request to a connected, accepted data stream. RequestDataServer asks over
 * UDP and stores a raw address reply; ConnectDataServer takes a reply of that layout, connects to
 * one of the addresses it names and runs the opening handshake on the new socket. Waits are given
 * the thread's stop descriptor, so a stop ends them early. A socket reaches the caller only on
 * success.
 */
#include "netcommon/DataServer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "netcommon/CtrlHeader.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ServerAddrRecord.h"
#include "netcommon/ThreadWrapper.h"
#include "netcommon/Wire.h"

namespace netcommon {

// Lets ConnectToAddrReply cut the record out of a reply of kDataAddrReplySize bytes without a
// length check of its own.
static_assert(kDataAddrRecordOffset + kServerAddrRecordSize <= kDataAddrReplySize);

// Returns 0 with kDataAddrReplySize bytes copied to reply, the server's own nonzero result byte,
// -1 when stopped, or kTransErrRequest once the tries are used up. reply is written only on 0.
int RequestDataServer(const DataAddrRequest& request, const CThreadWrapper* thread, uint8_t* reply) {
    const NetTiming timing = GetNetTiming();
    uint8_t body[kDataAddrRequestSize] = {};
    WriteU32(&body[0], request.kind);
    // A record longer than the space behind the kind is cut, and a shorter one leaves zeros after
    // it.
    if (!request.record.empty())
        std::memcpy(&body[4], request.record.data(), std::min(request.record.size(), sizeof body - 4));
    for (int n = 0; n < request.tries && !thread->IsStopSet(); ++n) {
        if (request.trace != nullptr) DebugTrace("%s nCount:%d", request.trace, n);
        NetRequest udp;
        udp.session = request.session.c_str();
        udp.mainType = kMainData;
        udp.subType = request.subType;
        // Numbered tries send 1, 2, 3 and so on, so 0 marks a request without numbering.
        udp.sequence = request.numberTries ? static_cast<uint16_t>(n + 1) : 0;
        udp.body = body;
        udp.bodyLength = sizeof body;
        udp.replySubType = request.replySubType;
        uint8_t result = 0;
        std::vector<uint8_t> body;
        if (NetRequestUdp(udp, &result, &body, request.address.c_str(), request.port, thread->StopFd()) == 0) {
            // A nonzero result is an answer, so it ends the tries; only silence or a short body
            // leads to another one.
            if (result != 0) return result;
            if (body.size() >= kDataAddrReplySize) {
                std::memcpy(reply, body.data(), kDataAddrReplySize);
                return 0;
            }
        }
        // No reply, or one too short to name a server.
        if (n + 1 < request.tries && thread->WaitStop(timing.dataAddrRetryMs)) break;
    }
    return thread->IsStopSet() ? -1 : kTransErrRequest;
}

int ConnectToAddrReply(const uint8_t* addrReply, const std::string& preferred, const CThreadWrapper* thread, int* out) {
    *out = kNoSocket;
    // The caller must pass at least kDataAddrRecordOffset + kServerAddrRecordSize readable bytes,
    // since no length comes with the pointer.
    const auto record =
        ServerAddrRecord::Parse(std::span<const uint8_t>(addrReply + kDataAddrRecordOffset, kServerAddrRecordSize));
    if (!record) return 1;
    std::vector<std::string> list;
    BuildServerAddrList(list, *record, preferred);
    return ConnectToAny(out, list, record->port, thread);
}

// Takes over s on failure: every nonzero return has closed it, and only 0 leaves it open for the
// caller. reply needs room for handshake.replyBytes, which must cover at least a control header
// because that is examined afterwards.
int RunDataHandshake(int s, std::span<const uint8_t> request, const DataHandshake& handshake,
                     const CThreadWrapper* thread, uint8_t* reply, bool* refused) {
    const NetTiming timing = GetNetTiming();
    *refused = false;
    if (SendAll(s, request.data(), request.size(), timing.dataSendMs, thread->StopFd()) !=
        static_cast<int>(request.size())) {
        CloseSocket(s);
        return kTransErrRequest;
    }
    size_t got = 0;
    // A stream may deliver the reply in pieces, so reading goes on until all bytes are held. The
    // timeout applies to each read, not to the whole reply.
    while (got < handshake.replyBytes) {
        const int n = RecvWithTimeout(s, reply + got, handshake.replyBytes - got, timing.dataReplyMs, thread->StopFd());
        if (n <= 0) {
            CloseSocket(s);
            return kTransErrRequest;
        }
        got += static_cast<size_t>(n);
    }
    if (!CCtrlHeader::IsReply(std::span<const uint8_t>(reply, kCtrlHeaderSize), handshake.mainType,
                              handshake.replySubType)) {
        CloseSocket(s);
        return kTransErrRequest;
    }
    const uint8_t result = reply[4];
    if (result == 0) return 0;
    CloseSocket(s);
    *refused = true;
    return result;
}

// retry tells the caller whether another attempt makes sense: it stays true for connection and
// transport failures, and after a refusal it is true only if the server gave connect.busyResult.
int ConnectDataServer(const DataConnect& connect, const CThreadWrapper* thread, int* out, uint8_t* reply, bool* retry) {
    *retry = true;
    *out = kNoSocket;
    int s = kNoSocket;
    if (ConnectToAddrReply(connect.addrReply, connect.preferred, thread, &s) != 0) return kTransErrRequest;
    SetSocketSendBuffer(s, kDataSendBufferBytes);
    SetSocketRecvBuffer(s, kDataRecvBufferBytes);
    std::vector<uint8_t> request(kCtrlHeaderSize + connect.record.size());
    CCtrlHeader::Build(request.data(), kMainData, connect.subType, static_cast<uint32_t>(request.size()),
                       connect.session.c_str(), 0);
    std::memcpy(request.data() + kCtrlHeaderSize, connect.record.data(), connect.record.size());
    DataHandshake handshake;
    handshake.replySubType = static_cast<uint16_t>(connect.subType + 1);
    handshake.replyBytes = connect.replyBytes;
    bool refused = false;
    const int code = RunDataHandshake(s, request, handshake, thread, reply, &refused);
    if (code == 0) {
        *out = s;
        return 0;
    }
    // The code alone can't tell a refusal from a transport error, as both are plain ints; refused
    // separates them.
    if (refused) *retry = code == connect.busyResult;
    return code;
}

}  // namespace netcommon
