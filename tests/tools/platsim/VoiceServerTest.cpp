/*
 * Exercises the simulator's voice server over real loopback TCP connections and through direct
 * calls of its address handler. Request builds the control messages, Connect opens a channel and
 * consumes the fixed reply that precedes the audio, and Read then picks up the stream exactly at
 * the next frame. The tone frames are checked on their own first, because the listening test
 * compares what it hears with them. In the last test three channels of different kinds stay open
 * on one server while its counters are read.
 */
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "MediaServer.h"
#include "VoiceServer.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/FrameTypes.h"
#include "netcommon/NetSocket.h"
#include "netcommon/StreamFrame.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "WaitUntil.h"

namespace {

using platsim::CMediaServer;
using platsim::CVoiceServer;

// A control message with the request type at the record's place (offset 52 of an address request, 48 of a
// connect request).
std::vector<uint8_t> Request(uint16_t sub, size_t typeAt, uint32_t type) {
    // The record runs 44 bytes from the type on, so an address request has 96 bytes and a connect
    // request 92. The size is fixed before Build, which is given it as the message length.
    std::vector<uint8_t> bytes(typeAt + 44, 0);
    netcommon::CCtrlHeader::Build(bytes.data(), 3, sub, static_cast<uint32_t>(bytes.size()), "S", 1);
    netcommon::WriteU32(bytes.data() + typeAt, type);
    return bytes;
}

// Reads exactly n bytes; fewer when the peer stops sending for 10 s.
std::vector<uint8_t> Read(int s, size_t n) {
    std::vector<uint8_t> bytes(n);
    size_t got = 0;
    while (got < n) {
        // TCP may deliver the bytes in pieces, so the loop asks only for what is still missing.
        // The 10 s apply to each receive, not to the whole read.
        const int r = netcommon::RecvWithTimeout(s, bytes.data() + got, n - got, 10000);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    bytes.resize(got);
    return bytes;
}

// Connects as a channel of the request type and reads the reply with the two frames behind it.
int Connect(const CVoiceServer& server, uint32_t type) {
    // The caller owns the returned socket and closes it; -1 means no connection. A wrong reply is
    // recorded as a test failure, but the socket is still returned.
    int s = -1;
    if (netcommon::ConnectWithTimeout(&s, netcommon::LoopbackAddress(server.Port()), 5000) != 0) return -1;
    const auto request = Request(3, 48, type);
    netcommon::SendAll(s, request.data(), request.size(), 5000);
    // 84 bytes: the 48-byte reply, a status frame of 8 + 4 and an audio head frame of 8 + 16.
    // Taking all of them matters, since the next Read must start on a frame boundary.
    const auto reply = Read(s, 48 + 12 + 24);
    EXPECT_EQ(reply.size(), 48u + 12 + 24);
    // A short reply is already reported above; the guard keeps the checks below from indexing past
    // its end.
    if (reply.size() == 84) {
        EXPECT_EQ(reply[4], 0);
        // Byte 5 of a frame carries its type. The status frame starts at 48 and its payload 8
        // bytes later, at 56; the head frame starts at 60.
        EXPECT_EQ(netcommon::CStreamFrame::TypeOf(reply[48 + 5]), netcommon::kFrameStatus);
        EXPECT_EQ(netcommon::ReadU32(reply.data() + 56), 0u) << "status 0: the channel is up";
        EXPECT_EQ(netcommon::CStreamFrame::TypeOf(reply[60 + 5]), netcommon::kFrameAudioHead);
    }
    return s;
}

TEST(VoiceServerTest, TheToneIsALawInFortyMillisecondFrames) {
    const auto frames = CVoiceServer::ToneFrames();
    // One head frame and 25 audio frames of 40 ms, so one second of tone.
    ASSERT_EQ(frames.size(), 26u);
    EXPECT_EQ(std::string(frames[0].begin() + 8, frames[0].begin() + 12), "KVAH");
    EXPECT_EQ(netcommon::ReadU16(frames[0].data() + 12), CVoiceServer::kCodecALaw);
    EXPECT_EQ(netcommon::ReadU32(frames[0].data() + 16), 8000u);
    for (size_t i = 1; i < frames.size(); ++i) {
        // 8 bytes of frame header, 16 of audio header, then 320 samples. A-law uses one byte per
        // sample, so at 8000 Hz that is 40 ms.
        ASSERT_EQ(frames[i].size(), 8u + 16 + 320);
        EXPECT_EQ(netcommon::CStreamFrame::TypeOf(frames[i][5]), netcommon::kFrameAudio);
        EXPECT_EQ(netcommon::ReadU32(frames[i].data() + 12), 320u);
    }
    // Not silence: the tone swings.
    EXPECT_NE(frames[1][24], frames[1][26]);
}

TEST(VoiceServerTest, VoiceAddressRequestsNameTheVoiceServer) {
    CVoiceServer server;
    ASSERT_TRUE(server.Start());
    std::vector<std::vector<uint8_t>> replies;
    const auto send = [&](const std::vector<uint8_t>& reply) { replies.push_back(reply); };
    const sockaddr_in from = netcommon::LoopbackAddress(5000);
    // Declined messages return false and must not call send either: the count of three replies
    // below covers only the accepted types.
    for (uint32_t type : {1u, 5u}) EXPECT_FALSE(server.Take(Request(1, 52, type), from, send)) << type;
    EXPECT_FALSE(server.Take(std::vector<uint8_t>(40, 0), from, send)) << "too short";
    for (uint32_t type : {2u, 3u, 4u}) EXPECT_TRUE(server.Take(Request(1, 52, type), from, send)) << type;
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(netcommon::ReadU16(replies[0].data() + 246), server.Port());
    EXPECT_EQ(netcommon::ReadU32(replies[0].data() + 252), CVoiceServer::kCodecALaw);
}

TEST(VoiceServerTest, TalkbackHearsItselfListeningHearsTheToneBroadcastListsItsDevices) {
    CVoiceServer server;
    ASSERT_TRUE(server.Start());

    const int talk = Connect(server, CVoiceServer::kRequestTalkback);
    ASSERT_GE(talk, 0);
    // A 16-byte audio header and four data bytes; the header's length field at 4 has to match the
    // data.
    std::vector<uint8_t> payload(16 + 4, 0);
    netcommon::WriteU32(payload.data() + 4, 4);
    const auto spoken = CMediaServer::MakeFrame(netcommon::kFrameAudio, payload);
    netcommon::SendAll(talk, spoken.data(), spoken.size(), 5000);
    // The echo must be the same frame byte for byte, header included.
    EXPECT_EQ(Read(talk, spoken.size()), spoken);

    const int listen = Connect(server, CVoiceServer::kRequestLiveAudio);
    ASSERT_GE(listen, 0);
    // Connect has consumed the head frame, so the next thing on the stream is the tone's first
    // audio frame, index 1.
    const auto heard = Read(listen, CVoiceServer::ToneFrames()[1].size());
    EXPECT_EQ(heard, CVoiceServer::ToneFrames()[1]);

    const int broadcast = Connect(server, CVoiceServer::kRequestBroadcast);
    ASSERT_GE(broadcast, 0);
    // A 32-bit count followed by two 44-byte device records.
    std::vector<uint8_t> list(4 + 2 * 44, 0);
    netcommon::WriteU32(list.data(), 2);
    const auto listed = CMediaServer::MakeFrame(netcommon::kFrameDeviceList, list);
    netcommon::SendAll(broadcast, listed.data(), listed.size(), 5000);

    CVoiceServer::Counts counts;
    // No reply to the list is read here, so its arrival is polled for. Each poll overwrites
    // counts, and the checks below use that last snapshot.
    testsupport::WaitUntil([&] { return (counts = server.GetCounts()).broadcastDevices == 2; });
    EXPECT_EQ(counts.talkbacks, 1);
    EXPECT_EQ(counts.audios, 1);
    EXPECT_EQ(counts.broadcasts, 1);
    EXPECT_EQ(counts.echoed, 1u);
    EXPECT_GE(counts.toneFrames, 1u);
    EXPECT_EQ(counts.broadcastDevices, 2u);
    for (int s : {talk, listen, broadcast}) netcommon::CloseSocket(s);
}

}  // namespace
