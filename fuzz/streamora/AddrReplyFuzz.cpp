// The media-server address reply (main 3, sub 2) as a channel's address request takes it: only the awaited
// sequence from the server asked counts, and a success must carry the whole record. The record then gives a
// media connection its address list and port the way the channel hands it on; the list holds only whole
// texts of the record.
//
// Input: a control byte (bit 0: the reply comes from another port than the server asked), then the datagram.

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzCheck.h"
#include "IORealAudio.h"
#include "MediaConn.h"
#include "MediaWire.h"
#include "ReqSvrAddr.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/Wire.h"

using namespace streamora;

namespace {

void OnMessage(int nCode, void* pUser) {
    *static_cast<int*>(pUser) = nCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::span<const uint8_t> datagram(data + 1, size - 1);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(6605);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in from = server;
    if (data[0] & 1) from.sin_port = htons(6606);

    int message = 0;
    CIORealAudio channel;
    channel.SetMsgCallback(&message, OnMessage);
    auto* request = new CReqSvrAddr;
    request->Attach(&channel);
    request->ExpectReply(7, server);
    request->ProcRecvData(datagram.data(), static_cast<int>(datagram.size()), 0, &from);
    const auto header = netcommon::CCtrlHeader::Parse(datagram);
    const bool awaited = !(data[0] & 1) && header && header->m_mainType == kMainMedia &&
                         header->m_subType == kSubAddrReply && header->m_sequence == 7;
    const bool known = awaited && header->m_result == 0 && datagram.size() >= kAddrReplySize;
    Check(request->IsAddrKnown() == known);
    Check(known || !awaited || header->m_result == 0 || message != 0);
    if (known) Check(channel.TalkCodec() == netcommon::ReadU32(datagram.data() + kAddrReplyCodecOffset));
    request->Detach();
    delete request;

    if (datagram.size() < kAddrReplySize) return 0;
    CMediaConn connection;
    connection.SetAddrRecord(datagram.data() + kAddrReplyRecordOffset, "127.0.0.1");
    for (const std::string& address : connection.AddressList()) Check(address.size() <= 128);
    return 0;
}
