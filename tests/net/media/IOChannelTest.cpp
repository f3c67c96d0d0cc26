/*
 * Drives a channel through its life against scripted local servers: address request over UDP,
 * connect request to the media server, frames and heartbeats, then stop, drop or close. Tests set
 * the server scripts first, start a channel, and wait for message codes before looking at what the
 * servers recorded. Timing is the shared state to watch: the fixture keeps waits for answers long,
 * and a test shortens just the wait it is about. The later tests stop and close channels from
 * inside callbacks and from other threads, where lock order and object lifetime matter.
 */
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "ChannelTestSupport.h"
#include "HexDump.h"
#include "TempDir.h"
#include "MediaConn.h"
#include "MediaManager.h"
#include "MediaTiming.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetLock.h"
#include "netcommon/Wire.h"
#include "platform/Time.h"
#include "streamora/streamora.h"

namespace streamtest {
namespace {

using platsim::CMediaServer;

// Builds the expected address request field by field; bytes not written here must be zero. The
// length field at offset 8 counts the whole request, 456. Of the 35 characters in kSession only
// the first 32 go in, so the trailing XYZ must not show up on the wire.
std::vector<uint8_t> Expected456(uint16_t sequence, uint32_t kind, int streamTypeWord) {
    std::vector<uint8_t> bytes(456, 0);
    bytes[0] = '#';
    bytes[1] = 8;
    netcommon::WriteU16(&bytes[2], sequence);
    bytes[5] = 3;
    netcommon::WriteU16(&bytes[6], 1);
    netcommon::WriteU32(&bytes[8], 456);
    std::memcpy(&bytes[12], kSession, 32);
    netcommon::WriteU32(&bytes[48], kind);
    netcommon::WriteU32(&bytes[52], 1);
    bytes[56] = 'D';
    bytes[57] = '1';
    netcommon::WriteU32(&bytes[88], 2);
    netcommon::WriteU32(&bytes[92], static_cast<uint32_t>(streamTypeWord));
    return bytes;
}

// A frame of type 5 whose payload is the status as one 32-bit value.
std::vector<uint8_t> Status(uint32_t status) {
    std::vector<uint8_t> payload(4);
    netcommon::WriteU32(payload.data(), status);
    return CMediaServer::MakeFrame(5, payload);
}

// Waits until the n-th connection, counted from 1, exists and its connect request has come in. The
// size check comes first, so that the index is valid.
bool Connected(const CMediaServer& server, size_t n = 1) {
    return server.WaitFor(
        [n](const auto& connections) { return connections.size() >= n && !connections[n - 1].request.empty(); }, 10000);
}

// Compares both requests with hand-built bytes, then checks the return codes of a second Start, a
// second Stop and a second read of the last message.
TEST_F(ChannelTest, AddressAndConnectRequestsAreByteExact) {
    CMessageLog log;
    // The log is declared before the channel, so the channel is destroyed first and cannot report
    // into a dead log; the other tests keep this order. Here 0x1FF keeps its low byte 0xFF, which
    // as a signed byte is -1 and goes out as four 0xFF bytes.
    auto channel = StartChannel(&log, true, 0x1FF);  // only the low byte travels, sign-extended
    ASSERT_TRUE(m_responder.WaitRequests(1, 10000));
    const auto request = m_responder.Requests()[0].bytes;
    EXPECT_TRUE(testsupport::BytesEqual(Expected456(1, 1, -1), request));

    // Once the channel reports the connection, the server has read the connect request, so
    // Connections()[0] can be used.
    ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 1));
    const auto connection = m_media.Connections()[0];
    std::vector<uint8_t> expected(96, 0);
    expected[0] = '#';
    expected[1] = 8;
    netcommon::WriteU16(&expected[2], 1);
    expected[5] = 3;
    netcommon::WriteU16(&expected[6], 3);
    netcommon::WriteU32(&expected[8], 96);
    std::memcpy(&expected[12], kSession, 32);
    // The connect request repeats the address request from offset 52 on: request type, device,
    // channel and stream type. The kind at offset 48 is left out, so these fields sit four bytes
    // earlier, and 48 + 48 fills the 96 bytes.
    std::memcpy(&expected[48], &request[52], 48);
    EXPECT_TRUE(testsupport::BytesEqual(expected, connection.request));
    EXPECT_EQ(channel->Start(10240), 1) << "already started";
    int code = 0;
    EXPECT_EQ(channel->GetLastMessage(&code), 0);
    EXPECT_EQ(code, STREAMORA_MSG_CONNECTED);
    EXPECT_EQ(channel->GetLastMessage(&code), 1) << "read once";
    EXPECT_EQ(channel->Stop(), 0);
    EXPECT_EQ(channel->Stop(), 1) << "not started";
}

// Result 2 is a refusal with a code of its own, apart from the failure code, and the channel goes
// on asking afterwards.
TEST_F(ChannelTest, RefusedAddressReportsMinusTwoAndAsksAgainAfterTheRetryInterval) {
    m_addrScript.result = 2;
    m_responder.SetScript(m_addrScript);
    CMessageLog log;
    auto channel = StartChannel(&log);
    // The reply is awaited at full length, so the refusal is what the channel reports, however late it comes.
    ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_ADDR_REFUSED, 1));
    EXPECT_EQ(log.Codes(), std::vector<int>{STREAMORA_MSG_ADDR_REFUSED}) << "a refusal is no failure";
    // The pause before the next request scaled, so that the test does not wait for seconds.
    streamora::SetMediaTiming(streamora::ScaledMediaTiming(kTimeScale));
    ASSERT_TRUE(m_responder.WaitRequests(2, 10000));
    const auto requests = m_responder.Requests();
    // The bound is the scaled interval now in force, measured between the arrival of the two
    // requests at the server.
    EXPECT_GE(requests[1].tick - requests[0].tick, streamora::GetMediaTiming().addrRetryMs);
    EXPECT_EQ(netcommon::ReadU16(&requests[1].bytes[2]), 2) << "each request has the next sequence number";
}

// Five ways of not getting a usable answer, all ending in the same failure code and none in a
// connection.
TEST_F(ChannelTest, AddressRepliesThatAreNotTheAnswerTimeOutWithMinusOne) {
    // No reply at all, a reply from a foreign address, with another sequence number, or cut short.
    const struct {
        const char* name;
        void (*apply)(platsim::CMediaAddressResponder::Script&);
    } cases[] = {
        {"silent", [](auto& s) { s.dropCount = 1000; }},
        {"foreign sender", [](auto& s) { s.fromForeign = true; }},
        {"wrong sequence", [](auto& s) { s.wrongSequence = true; }},
        {"short success", [](auto& s) { s.truncateTo = 200; }},
        {"failure result", [](auto& s) { s.result = 1; }},
    };
    streamora::SetMediaTiming(streamora::ScaledMediaTiming(kTimeScale));  // the time-out is what this test is about
    for (const auto& c : cases) {
        auto script = m_addrScript;
        c.apply(script);
        m_responder.SetScript(script);
        // The responder keeps its requests across the cases, so a new request shows only as growth
        // over this count.
        const size_t before = m_responder.Requests().size();
        CMessageLog log;
        const DWORD startTick = GetTickCount();  // before the request goes out
        auto channel = StartChannel(&log);
        ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_ADDR_FAILED, 1)) << c.name;
        const auto requests = m_responder.Requests();
        ASSERT_GT(requests.size(), before) << c.name;
        // With result 0 in the script, the channel has to wait out the interval before it reports.
        // The case with result 1 does get a proper answer, so no lower bound is set on its time.
        if (script.result == 0) {
            EXPECT_GE(log.Ticks()[0] - startTick, streamora::GetMediaTiming().addrRetryMs) << c.name;
        }
        EXPECT_EQ(log.Count(STREAMORA_MSG_CONNECTED), 0) << c.name;
        channel.reset();
    }
}

// Connect results 0 and 2 both count as connected, 3 and 5 have codes of their own, and 9 stands
// for a result without one.
TEST_F(ChannelTest, ConnectResultsGiveTheirMessages) {
    const struct {
        uint8_t result;
        int message;
    } cases[] = {{0, STREAMORA_MSG_CONNECTED},
                 {2, STREAMORA_MSG_CONNECTED},
                 {3, STREAMORA_MSG_CONNECT_REFUSED_3},
                 {5, STREAMORA_MSG_CONNECT_REFUSED_5},
                 {9, STREAMORA_REAL_MSG_UNKNOW}};
    for (const auto& c : cases) {
        CMediaServer::Script script;
        script.result = c.result;
        m_media.SetScript(script);
        CMessageLog log;
        auto channel = StartChannel(&log);
        ASSERT_TRUE(WaitFor([&] { return log.Total() > 0; })) << int(c.result);
        // Looks at the first code alone, since a channel that reconnects may add further messages
        // after it.
        EXPECT_EQ(log.Codes()[0], c.message) << int(c.result);
        channel.reset();
    }
}

TEST_F(ChannelTest, BadOrMissingConnectReplyGivesMinusFour) {
    // The wait for the connect reply is what this test is about.
    streamora::MediaTiming timing = streamora::GetMediaTiming();
    // Only the connect reply wait is shortened. The address wait stays long, so a slow address
    // reply on a loaded machine cannot cause a different message.
    timing.connectReplyMs = streamora::ScaledMediaTiming(kTimeScale).connectReplyMs;
    streamora::SetMediaTiming(timing);
    for (bool badMark : {true, false}) {
        CMediaServer::Script script;
        script.badMark = badMark;
        // With badMark true the server answers with a wrong mark; with false it stays silent. Both
        // must give the same message.
        script.answer = badMark;  // the other case: no answer at all
        m_media.SetScript(script);
        CMessageLog log;
        auto channel = StartChannel(&log);
        ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_NO_CONNECTION, 1)) << badMark;
        EXPECT_EQ(log.Count(STREAMORA_MSG_CONNECTED), 0);
        channel.reset();
    }
}

// Seven frames follow the connect reply. The four full status frames become messages, the empty
// one gives nothing, and types 16 and 9 go to OnRecvPack. That makes one connect message plus four
// status messages, and two recorded frames.
TEST_F(ChannelTest, FramesBehindTheReplyAndStatusFramesAreDelivered) {
    CMediaServer::Script script;
    script.splitReply = true;
    const auto data = CMediaServer::MakeFrame(16, std::vector<uint8_t>(24, 0x11));
    script.frames = {data,
                     Status(0),
                     Status(6),
                     Status(7),
                     Status(3),
                     CMediaServer::MakeFrame(5, {}),  // a status frame without its status
                     CMediaServer::MakeFrame(9, {1, 2, 3})};
    m_media.SetScript(script);
    CMessageLog log;
    auto channel = StartChannel(&log);
    // Waits on both counts, because messages and frames reach the test by separate callbacks. The
    // exact comparisons below then show that the empty status frame added no message.
    ASSERT_TRUE(WaitFor([&] { return channel->m_nFrames.load() >= 2 && log.Total() >= 5; }));
    EXPECT_EQ(log.Codes(), (std::vector<int>{STREAMORA_MSG_CONNECTED, STREAMORA_MSG_OK, STREAMORA_MSG_STATUS_6,
                                             STREAMORA_MSG_STATUS_7, STREAMORA_MSG_STATUS_OTHER}));
    const auto frames = channel->Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(testsupport::BytesEqual(data, frames[0]));
    // Eight bytes of head and three of payload.
    EXPECT_EQ(frames[1].size(), 11u);
    EXPECT_EQ(channel->m_nConnected.load(), 1);
}

// CTestChannel sends a heartbeat on its ticks, so an otherwise idle connection should carry
// nothing but heartbeats until Stop adds one last frame.
TEST_F(ChannelTest, IdleConnectionSendsHeartbeatsAndStopSendsTheStopFrame) {
    CMessageLog log;
    auto channel = StartChannel(&log);
    ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 1));
    // c[0] exists here because the connected message was awaited first.
    ASSERT_TRUE(m_media.WaitFor([](const auto& c) { return c[0].frames.size() >= 3; }, 10000));
    // The stop frame further down differs from this one in the sixth byte alone, 0x48 in place of
    // 0x46.
    const std::vector<uint8_t> heartbeat = {'@', '@', '@', 'd', 'c', 0x46, 0x08, 0x00};
    const auto connections = m_media.Connections();
    for (const auto& frame : connections[0].frames) {
        EXPECT_TRUE(testsupport::BytesEqual(heartbeat, frame.bytes));
    }
    EXPECT_EQ(channel->Stop(), 0);
    // Once the connection is closed no more frames can arrive, so back() is really the last one
    // sent.
    ASSERT_TRUE(m_media.WaitFor([](const auto& c) { return c[0].closed; }, 10000));
    const auto connection = m_media.Connections()[0];
    const std::vector<uint8_t> stop = {'@', '@', '@', 'd', 'c', 0x48, 0x08, 0x00};
    EXPECT_TRUE(testsupport::BytesEqual(stop, connection.frames.back().bytes));
}

// The same drop is tried on both kinds: a reconnecting channel asks for an address again, the
// other one goes to its stopping state.
TEST_F(ChannelTest, DroppedConnectionReconnectsOrStopsByTheChannelsKind) {
    // Kept because the loop switches to scaled timing after connecting; the second round needs the
    // long waits back for its own first connection.
    const streamora::MediaTiming timing = streamora::GetMediaTiming();
    for (bool reconnect : {true, false}) {
        streamora::SetMediaTiming(timing);
        CMessageLog log;
        m_responder.SetScript(m_addrScript);
        auto channel = StartChannel(&log, reconnect);
        ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 1));
        // Connected: the pause before the next address request scaled, so that a reconnect comes soon.
        streamora::SetMediaTiming(streamora::ScaledMediaTiming(kTimeScale));
        // Counted before the drop, so that growth afterwards can come only from the reconnect.
        const size_t requests = m_responder.Requests().size();
        m_media.CloseAll();
        ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_NO_CONNECTION, 1));
        if (reconnect) {
            // The log counts from the start of the channel, so 2 means the first connection plus
            // one new one.
            EXPECT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 2)) << "a new address request and connection";
            EXPECT_GT(m_responder.Requests().size(), requests);
        } else {
            // Several retry intervals pass without a new request.
            std::this_thread::sleep_for(std::chrono::milliseconds(4 * streamora::GetMediaTiming().addrRetryMs));
            EXPECT_EQ(m_responder.Requests().size(), requests);
            EXPECT_TRUE(channel->IsStopping());
        }
        channel.reset();
    }
}

// Sends a well-formed address reply to a channel that is already connected. It must leave a line
// in the log file but cause no message and no loss of the connection.
TEST_F(ChannelTest, AnAddressReplyWhenNoneIsAwaitedIsLoggedAndIgnored) {
    testsupport::TempDir logDir;
    // LOG.INI has to be in place, and the old log writer released, before the next writer is made
    // for this folder.
    testsupport::WriteFile(logDir / "LOG.INI", "[LOG]\nLEVEL=1\n");
    netcommon::CLogWriter::ReleaseInstance();
    netcommon::CLogWriter::SetBaseFolder(logDir.Folder());
    CMessageLog log;
    auto channel = StartChannel(&log);
    ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 1));
    // The sender address of the recorded request is where the channel listens for replies, so the
    // late reply is sent there.
    const auto request = m_responder.Requests().back();
    const auto reply = platsim::CMediaAddressResponder::BuildReply(m_addrScript, 1);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_EQ(::sendto(s, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&request.from),
                       sizeof request.from),
              static_cast<ssize_t>(reply.size()));
    ::close(s);
    std::string text;
    // The line is written by another thread, so the file is read again until it appears. The last
    // content is kept in text for the failure output.
    EXPECT_TRUE(WaitFor([&] {
        const std::string file = netcommon::CLogWriter::GetInstance()->CurrentFile();
        text = file.empty() ? std::string() : testsupport::ReadFile(file);
        return text.find("::ProcUdpRecvData Unvalid Wait") != std::string::npos;
    })) << text;
    EXPECT_NE(netcommon::CLogWriter::GetInstance()->CurrentFile().find("streamora"), std::string::npos);
    EXPECT_EQ(log.Codes(), std::vector<int>{STREAMORA_MSG_CONNECTED});
    EXPECT_TRUE(channel->MediaConnected());
    // The channel ends before the writer is released and the base folder is set back for later
    // tests.
    channel.reset();
    netcommon::CLogWriter::ReleaseInstance();
    netcommon::CLogWriter::SetBaseFolder({});
}

// The server sends 2048-byte frames at short intervals, so that a rate above zero can build up.
TEST_F(ChannelTest, FlowRateIsMeasuredWhileStarted) {
    CMediaServer::Script script;
    script.flowIntervalMs = 1;
    script.flowFrameBytes = 2048;
    m_media.SetScript(script);
    CMessageLog log;
    auto channel = StartChannel(&log);
    int rate = 0;
    // GetFlowRate can succeed with a rate of 0 before anything is measured, so both the result and
    // the value are waited for.
    EXPECT_TRUE(WaitFor([&] { return channel->GetFlowRate(&rate) == 0 && rate > 0; }));
    EXPECT_GT(channel->m_nFrames.load(), 0);
    EXPECT_EQ(channel->Stop(), 0);
    // After Stop the call returns 1 and also overwrites the old rate with 0.
    EXPECT_EQ(channel->GetFlowRate(&rate), 1);
    EXPECT_EQ(rate, 0);
}

// Three addresses on one port: 127.0.0.2 refuses, 127.0.0.3 never answers the connect, 127.0.0.4 serves.
TEST_F(ChannelTest, AddressesAreTriedInOrderWithTheUserServersOwnFirst) {
    CMediaServer good;
    ASSERT_TRUE(good.Start("127.0.0.4"));
    // The address reply carries one port for all three addresses, so the other two have to be
    // tried on the port this server got.
    const unsigned short port = good.Port();
    // A listener whose accept queue is full drops further connection attempts without a word.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.3", &address.sin_addr);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 0), 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // This connection is never accepted, so it stays in the queue of the silent listener and keeps
    // it full.
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    m_addrScript.first = "127.0.0.4";
    m_addrScript.second = "127.0.0.2";
    m_addrScript.third = "127.0.0.3";
    m_addrScript.port = port;
    // The silent address's connect wait is what this test is about.
    streamora::MediaTiming timing = streamora::GetMediaTiming();
    timing.connectAddrMs = streamora::ScaledMediaTiming(kTimeScale).connectAddrMs;
    streamora::SetMediaTiming(timing);

    const struct {
        const char* userServer;
        std::vector<std::string> order;
    } cases[] = {{"127.0.0.1", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}},
                 {"127.0.0.4", {"127.0.0.4", "127.0.0.2", "127.0.0.3"}}};
    // The good server keeps its connections over both cases, so the second case waits for
    // connection number 2.
    size_t served = 0;
    for (const auto& c : cases) {
        platsim::CMediaAddressResponder responder;
        ASSERT_TRUE(responder.Start(c.userServer));
        responder.SetScript(m_addrScript);
        STREAMORA_SetDirSvr(c.userServer, responder.Port());
        CMessageLog log;
        auto channel = StartChannel(&log);
        ASSERT_TRUE(log.WaitCount(STREAMORA_MSG_CONNECTED, 1)) << c.userServer;
        ASSERT_TRUE(Connected(good, ++served));
        EXPECT_EQ(channel->AddressList(), c.order);
        EXPECT_EQ(channel->CurrentAddress(), "127.0.0.4");
        // In the second case the good address comes first, so there is no connect time-out to
        // measure.
        if (c.order.front() != "127.0.0.4") {
            // The silent address had its whole connect time-out before the good one was tried.
            EXPECT_GE(log.Ticks()[0] - responder.Requests()[0].tick, streamora::GetMediaTiming().connectAddrMs);
        }
        channel.reset();
    }
    ::close(filler);
    ::close(silent);
}

// A message callback may stop its own channel, from the pool's Run (a time-out) or from a receive (connected),
// also while another thread is closing the channel.
TEST_F(ChannelTest, StopFromInsideTheChannelsOwnCallback) {
    // Shared between the test and the callback. A stopResult of -1 means that the callback has not
    // yet finished its Stop; calls counts every message, including those that do not trigger it.
    struct Context {
        CTestChannel* channel = nullptr;
        int stopOn = 0;
        std::atomic<int> stopResult{-1};
        std::atomic<int> calls{0};
        std::atomic<bool> closing{false};
    };
    auto onMessage = [](int nCode, void* pUser) {
        auto* pContext = static_cast<Context*>(pUser);
        // Counted before the filter and the sleep, so the test thread can begin its Close while
        // this callback is still running.
        pContext->calls.fetch_add(1);
        if (nCode != pContext->stopOn) return;
        // Give a concurrent Close the time to start waiting for this callback.
        if (pContext->closing.load()) std::this_thread::sleep_for(20ms);
        pContext->stopResult = pContext->channel->Stop();
    };
    const streamora::MediaTiming timing = streamora::GetMediaTiming();
    const streamora::MediaTiming scaled = streamora::ScaledMediaTiming(kTimeScale);
    for (int stopOn : {STREAMORA_MSG_ADDR_FAILED, STREAMORA_MSG_CONNECTED}) {
        // The address time-out is what the first code is about; the connection comes whatever the load.
        streamora::SetMediaTiming(stopOn == STREAMORA_MSG_ADDR_FAILED ? scaled : timing);
        for (bool racingClose : {false, true}) {
            auto script = m_addrScript;
            // Dropping 1000 requests keeps the address from arriving, which forces the time-out;
            // with 0 the channel connects.
            script.dropCount = stopOn == STREAMORA_MSG_ADDR_FAILED ? 1000 : 0;
            m_responder.SetScript(script);
            Context context;
            context.stopOn = stopOn;
            context.closing = racingClose;
            // A plain pointer, because the channel is handed to STREAMORA_CloseRealPlay at the end
            // and is not touched after that.
            auto* pChannel = new CTestChannel(1, 1, true);
            context.channel = pChannel;
            pChannel->SetOpenParams("D1", 2, 1, 0);
            pChannel->SetMsgCallback(&context, onMessage);
            ASSERT_EQ(pChannel->Start(10240), 0);
            if (racingClose) {
                ASSERT_TRUE(WaitFor([&] { return context.calls.load() > 0; }));
                EXPECT_EQ(STREAMORA_CloseRealPlay(static_cast<streamora::CMediaHandle*>(pChannel)), 0);
                // Close must have waited for the running callback, so its Stop has a result by
                // now. Which result is left open, since Stop and Close race here.
                EXPECT_NE(context.stopResult.load(), -1);
            } else {
                ASSERT_TRUE(WaitFor([&] { return context.stopResult.load() != -1; })) << stopOn;
                EXPECT_EQ(context.stopResult.load(), 0);
                EXPECT_FALSE(pChannel->IsStarted());
                // Taken after Stop has returned inside the callback; the count must then hold
                // still for three scaled retry intervals.
                const int calls = context.calls.load();
                std::this_thread::sleep_for(std::chrono::milliseconds(3 * scaled.addrRetryMs));
                EXPECT_EQ(context.calls.load(), calls) << "nothing comes after the stop";
                EXPECT_EQ(STREAMORA_CloseRealPlay(static_cast<streamora::CMediaHandle*>(pChannel)), 0);
            }
        }
    }
}

// A family's OnTick may take its connection's owner lock (to report something); a callback on a pool thread that
// holds that lock and stops the channel must not wait for the Run that waits for it.
TEST_F(ChannelTest, StopFromACallbackWhileRunWaitsForItsConnection) {
    // Its tick sends the heartbeat and then takes the connection's owner lock, which makes Run
    // block whenever a callback holds that lock.
    class CTickLockChannel : public CTestChannel {
    public:
        CTickLockChannel() : CTestChannel(1, 1, true) {}
        // Stops here as well, because by the time the base destructor runs, this OnTick override
        // and its counter are gone.
        ~CTickLockChannel() override { Stop(); }
        void OnTick() override {
            CTestChannel::OnTick();
            if (streamora::CMediaConn* pConn = MediaConn()) {
                netcommon::CNetAutoLock owner(&pConn->OwnerLock());
                m_nTicksLocked.fetch_add(1);
            }
        }
        std::atomic<int> m_nTicksLocked{0};
    };
    struct Context {
        CTickLockChannel* channel = nullptr;
        std::atomic<int> stopResult{-1};
    };
    auto onMessage = [](int nCode, void* pUser) {
        auto* pContext = static_cast<Context*>(pUser);
        // STREAMORA_MSG_OK comes from the scripted Status(0) frame, so the Stop below runs on the
        // receive path, after the connected message has passed by.
        if (nCode != STREAMORA_MSG_OK) return;
        // Run's next tick now waits for the owner lock that this callback holds.
        std::this_thread::sleep_for(50ms);
        pContext->stopResult = pContext->channel->Stop();
    };
    CMediaServer::Script script;
    script.frames = {Status(0)};
    m_media.SetScript(script);
    Context context;
    auto* pChannel = new CTickLockChannel();
    context.channel = pChannel;
    pChannel->SetOpenParams("D1", 2, 1, 0);
    pChannel->SetMsgCallback(&context, onMessage);
    ASSERT_EQ(pChannel->Start(10240), 0);
    // A deadlock would leave stopResult at -1 and end this wait at its 10 second limit.
    ASSERT_TRUE(WaitFor([&] { return context.stopResult.load() != -1; }));
    EXPECT_EQ(context.stopResult.load(), 0);
    EXPECT_EQ(STREAMORA_CloseRealPlay(static_cast<streamora::CMediaHandle*>(pChannel)), 0);
    // Started again after such a stop, a channel runs as before.
    auto channel = StartChannel(nullptr);
    // Started without a log, so the connection is seen through the OnConnected counter instead.
    EXPECT_TRUE(WaitFor([&] { return channel->m_nConnected.load() == 1; }));
}

// Channels of both kinds are closed from another thread while frames flow and their callbacks sleep; nothing
// is called after Close returns, and the sanitizers see no fault.
TEST_F(ChannelTest, ClosingRunningChannelsFromAnotherThreadWhileFramesFlow) {
    CMediaServer::Script script;
    script.flowIntervalMs = 1;
    script.flowFrameBytes = 512;
    m_media.SetScript(script);

    // One per channel. closed is set after Close has returned, so a callback that finds it set has
    // come too late and is counted in afterClose.
    struct Watch {
        std::atomic<bool> closed{false};
        std::atomic<int> afterClose{0};
        std::atomic<int> messages{0};
    };
    auto onMessage = [](int, void* pUser) {
        auto* pWatch = static_cast<Watch*>(pUser);
        if (pWatch->closed.load()) pWatch->afterClose.fetch_add(1);
        pWatch->messages.fetch_add(1);
        // Keeps callbacks busy for a while, which makes it likelier that Close meets one in
        // progress.
        std::this_thread::sleep_for(1ms);
    };
    for (int round = 0; round < 3; ++round) {
        constexpr int kChannels = 6;
        // Callbacks hold the address of their Watch. The unique_ptr keeps that address fixed while
        // the vector grows, and the vector outlives the closed channels.
        std::vector<std::unique_ptr<Watch>> watches;
        std::vector<STREAMORA_HANDLE> handles;
        for (int i = 0; i < kChannels; ++i) {
            watches.push_back(std::make_unique<Watch>());
            // Even numbers are kind 1 with reconnect and are closed as real play; odd ones are
            // kind 2 without it and are closed as snapshots.
            auto* pChannel = new CTestChannel(i % 2 == 0 ? 1 : 2, 1, i % 2 == 0);
            pChannel->SetOpenParams("D1", i, 0, 0);
            handles.push_back(static_cast<streamora::CMediaHandle*>(pChannel));
            EXPECT_EQ(STREAMORA_SetRealMsgCallBack(handles.back(), watches.back().get(), onMessage), 0);
            EXPECT_EQ(pChannel->Start(10240), 0);
        }
        // Closing starts after every channel has delivered a message, so none is closed before it
        // was running.
        ASSERT_TRUE(WaitFor([&] {
            for (auto& watch : watches) {
                if (watch->messages.load() == 0) return false;
            }
            return true;
        }));
        // Pauses of 0, 10 and 20 ms move the close to a different point of the flow in each round.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * round));
        std::thread closer([&] {
            for (int i = 0; i < kChannels; ++i) {
                const int result =
                    i % 2 == 0 ? STREAMORA_CloseRealPlay(handles[i]) : STREAMORA_SNCloseSnapshot(handles[i]);
                EXPECT_EQ(result, 0);
                watches[i]->closed = true;
            }
        });
        closer.join();
        // Gives a late callback time to show up before the counts are checked and the watches go
        // away.
        std::this_thread::sleep_for(20ms);
        for (auto& watch : watches) EXPECT_EQ(watch->afterClose.load(), 0);
        EXPECT_EQ(STREAMORA_CloseRealPlay(handles[0]), 1) << "a closed handle is no handle";
    }
    // Every connection object is deleted by the manager once the pool has let it go.
    EXPECT_TRUE(WaitFor([] { return streamora::CMediaManager::GetInstance()->ConnCount() == 0; }));
}

}  // namespace
}  // namespace streamtest
