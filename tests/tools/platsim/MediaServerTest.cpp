/*
 * Drives the media side of the platform over real loopback sockets, as a client would, with the
 * answers scripted beforehand. A client first asks the address responder by datagram where to
 * connect, then opens a TCP connection to the media server, sends a connect request and exchanges
 * frames. Both servers keep what they received, so the tests compare the bytes on the wire and the
 * recorded requests. Recording happens apart from the test's own sends, so a test waits for a
 * record before reading it.
 */
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MediaAddressResponder.h"
#include "MediaServer.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetSocket.h"
#include "netcommon/Wire.h"

namespace {

using platsim::CMediaAddressResponder;
using platsim::CMediaServer;

// total counts the whole message, header included, and is also the length passed to the header
// builder. Everything behind the header stays zero.
std::vector<uint8_t> Request(uint8_t main, uint16_t sub, uint16_t sequence, size_t total) {
    std::vector<uint8_t> bytes(total, 0);
    netcommon::CCtrlHeader::Build(bytes.data(), main, sub, static_cast<uint32_t>(total), "S", sequence);
    return bytes;
}

TEST(MediaAddressResponderTest, AnswersByScriptAndKeepsEveryRequest) {
    CMediaAddressResponder responder;
    ASSERT_TRUE(responder.Start());
    CMediaAddressResponder::Script script;
    script.first = "10.0.0.1";
    script.second = "127.0.0.1";
    script.port = 6604;
    script.codec = 7;
    script.dropCount = 1;
    // The script has to be in place before the first datagram goes out, because the drop count
    // applies to the first request.
    responder.SetScript(script);

    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = netcommon::LoopbackAddress(responder.Port());
    for (uint16_t sequence : {1, 2}) {
        const auto request = Request(3, 1, sequence, 456);
        ASSERT_EQ(::sendto(s, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  456);
    }
    // Waiting for two requests shows that a dropped one is still recorded, although just one reply
    // will come.
    ASSERT_TRUE(responder.WaitRequests(2, 10000));
    uint8_t reply[512];
    sockaddr_in from{};
    const int n = netcommon::RecvFromWithTimeout(s, reply, sizeof reply, &from, 10000);
    ASSERT_EQ(n, 256) << "the first request is dropped, the second answered";
    EXPECT_TRUE(netcommon::CCtrlHeader::IsReplyDatagram(std::span<const uint8_t>(reply, 256), 3, 2));
    // The echoed sequence number tells which request was answered: 2, so the dropped one was 1.
    EXPECT_EQ(netcommon::ReadU16(reply + 2), 2);
    EXPECT_EQ(reply[4], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(reply + 52), "10.0.0.1");
    EXPECT_STREQ(reinterpret_cast<const char*>(reply + 180), "127.0.0.1");
    EXPECT_EQ(netcommon::ReadU16(reply + 246), 6604);
    EXPECT_EQ(netcommon::ReadU32(reply + 252), 7u);
    // The reply must leave from the port the request was sent to, not from another socket.
    EXPECT_EQ(ntohs(from.sin_port), responder.Port());
    ::close(s);
}

TEST(MediaAddressResponderTest, ServesDatagramsOfAnotherListener) {
    CMediaAddressResponder responder;  // not started: the user server hands it its datagrams
    CMediaAddressResponder::Script script;
    script.result = 2;
    responder.SetScript(script);
    std::vector<std::vector<uint8_t>> sent;
    // Collects replies in place of a socket, so the test can count and inspect them.
    const auto send = [&](const std::vector<uint8_t>& reply) { sent.push_back(reply); };
    const sockaddr_in from = netcommon::LoopbackAddress(5000);
    // Take returns false for a message that is not its own, and then neither answers nor records
    // it: the counts below are 1 after two calls.
    EXPECT_FALSE(responder.Take(Request(3, 18, 1, 456), from, send)) << "not an address request";
    EXPECT_TRUE(responder.Take(Request(3, 1, 77, 456), from, send));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 256u);
    EXPECT_EQ(netcommon::ReadU16(sent[0].data() + 2), 77);
    EXPECT_EQ(sent[0][4], 2);
    EXPECT_EQ(responder.Requests().size(), 1u);
}

TEST(MediaServerTest, JudgesTheConnectRequestAndRecordsTheClientsFrames) {
    CMediaServer server;
    ASSERT_TRUE(server.Start());
    CMediaServer::Script script;
    script.result = 5;
    script.frames = {CMediaServer::MakeFrame(14, {})};
    server.SetScript(script);

    int s = -1;
    ASSERT_EQ(netcommon::ConnectWithTimeout(&s, netcommon::LoopbackAddress(server.Port()), 5000), 0);
    auto bytes = Request(3, 5, 9, 412);
    const auto heartbeat = CMediaServer::MakeFrame(6, {});
    // The frame travels in the same send as the 412-byte request, so the server has to split the
    // stream at the request's end and keep the remaining bytes as a frame.
    bytes.insert(bytes.end(), heartbeat.begin(), heartbeat.end());
    ASSERT_EQ(netcommon::SendAll(s, bytes.data(), bytes.size(), 5000), static_cast<int>(bytes.size()));

    uint8_t reply[56];
    size_t got = 0;
    // TCP may deliver the 48-byte reply header and the 8-byte frame in pieces, so the loop reads
    // until all 56 bytes are there.
    while (got < sizeof reply) {
        const int n = netcommon::RecvWithTimeout(s, reply + got, sizeof reply - got, 10000);
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    EXPECT_EQ(reply[0], '#');
    EXPECT_EQ(reply[4], 5);
    EXPECT_EQ(reply[5], 3);
    EXPECT_EQ(netcommon::ReadU16(reply + 6), 6) << "3/5 is answered with 3/6";
    EXPECT_EQ(netcommon::ReadU16(reply + 2), 9);
    // The scripted frame follows the header directly, even though the result is 5 rather than 0.
    EXPECT_EQ(std::vector<uint8_t>(reply + 48, reply + 56), CMediaServer::MakeFrame(14, {}));

    // The predicate checks for an empty list first, since c[0] must not be read before the
    // connection is recorded.
    ASSERT_TRUE(server.WaitFor([](const auto& c) { return !c.empty() && c[0].frames.size() == 1; }, 10000));
    const auto connection = server.Connections()[0];
    EXPECT_EQ(connection.request.size(), 412u);
    EXPECT_EQ(connection.frames[0].type, 6);
    netcommon::CloseSocket(s);
    EXPECT_TRUE(server.WaitFor([](const auto& c) { return c[0].closed; }, 10000));
}

}  // namespace
