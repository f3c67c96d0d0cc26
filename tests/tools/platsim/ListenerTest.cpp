#include "TcpListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>
#include <vector>

#include "WaitUntil.h"
#include "netcommon/NetSocket.h"

using namespace platsim;
using namespace netcommon;

TEST(TcpListenerTest, RecordsBytesAndAnswersOnTheConnection) {
    CRecorder recorder;
    CTcpListener listener("tcp", &recorder);
    std::atomic<int> closed{0};
    ASSERT_TRUE(listener.Start(0, [&](int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
        if (event == CTcpListener::Event::kData) {
            std::vector<uint8_t> echo(bytes.rbegin(), bytes.rend());
            listener.Send(connection, echo);
        } else if (event == CTcpListener::Event::kClosed) {
            ++closed;
        }
    }));
    ASSERT_NE(listener.Port(), 0);
    int s = kNoSocket;
    ASSERT_EQ(ConnectToHost(&s, "127.0.0.1", listener.Port(), 5000), 0);
    const uint8_t out[] = {1, 2, 3};
    ASSERT_EQ(SendAll(s, out, sizeof out, 5000), 3);
    uint8_t in[3] = {};
    ASSERT_EQ(RecvWithTimeout(s, in, sizeof in, 15000), 3);
    EXPECT_EQ(in[0], 3);
    EXPECT_EQ(in[2], 1);
    CloseSocket(s);
    ASSERT_TRUE(
        recorder.WaitFor([](const auto& r) { return r.size() == 1 && r[0].stream && r[0].bytes.size() == 3; }, 15000));
    listener.Stop();
}

// A client that stops reading in the middle of a reply: once the send gives up, the connection must end, so that
// the client sees the end and reconnects, instead of reading the next reply's bytes as the rest of the cut one.
TEST(TcpListenerTest, ASendThatCouldNotFinishEndsTheConnection) {
    const struct {
        const char* name;
        bool headAndBody;
    } cases[] = {{"one buffer", false}, {"head and body", true}};
    // Far more than the socket buffers of both ends hold.
    const std::vector<uint8_t> message(64u << 20, 0x5A);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTcpListener listener("tcp", nullptr);
        std::atomic<int> sendResult{-1};
        std::atomic<bool> closed{false};
        ASSERT_TRUE(listener.Start(0, [&](int connection, CTcpListener::Event event, std::span<const uint8_t>) {
            if (event == CTcpListener::Event::kData) {
                const std::span<const uint8_t> all(message);
                const bool sent = c.headAndBody ? listener.Send(connection, all.first(16), all.subspan(16))
                                                : listener.Send(connection, all);
                sendResult = sent ? 1 : 0;
            } else if (event == CTcpListener::Event::kClosed) {
                closed = true;
            }
        }));
        int s = kNoSocket;
        ASSERT_EQ(ConnectToHost(&s, "127.0.0.1", listener.Port(), 5000), 0);
        const uint8_t ask = 1;
        ASSERT_EQ(SendAll(s, &ask, 1, 5000), 1);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return sendResult.load() >= 0; }, std::chrono::seconds(60)));
        EXPECT_EQ(sendResult.load(), 0);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return closed.load(); }, std::chrono::seconds(15)));
        // What arrived is followed by the end of the stream, not by silence.
        std::vector<uint8_t> block(256 * 1024);
        size_t received = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            if (WaitSocket(s, 0, 1000) <= 0) continue;
            const int n = RecvOnce(s, block.data(), block.size());
            if (n > 0) received += static_cast<size_t>(n);
            ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        }
        EXPECT_TRUE(ended);
        EXPECT_LT(received, message.size());
        CloseSocket(s);
        listener.Stop();
    }
}
