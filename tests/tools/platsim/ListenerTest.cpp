/*
 * Runs a TCP listener on loopback against real client sockets. Start(0) lets the system choose the
 * port, which the client then takes from Port(). The handler learns of connects, data and closes
 * by connection number, and that number is what Send() needs to answer or push. The tests cover a
 * short exchange, a reply the client does not read, and pushes from several threads at once.
 * Results pass from the handler to the test through atomics, and the test waits for them with a
 * time limit.
 */
#include "TcpListener.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "netcommon/NetSocket.h"

using namespace platsim;
using namespace netcommon;

TEST(TcpListenerTest, RecordsBytesAndAnswersOnTheConnection) {
    // Declared before the listener, which keeps a pointer to it, so that it is destroyed after the
    // listener.
    CRecorder recorder;
    CTcpListener listener("tcp", &recorder);
    std::atomic<int> closed{0};
    ASSERT_TRUE(listener.Start(0, [&](int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
        if (event == CTcpListener::Event::kData) {
            // The bytes go back reversed, so {1, 2, 3} must return as {3, 2, 1}, which the client
            // could not mistake for its own data.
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
    // Send() has two forms, one buffer or a head and a body; both must end the connection when
    // they cannot finish.
    const struct {
        const char* name;
        bool headAndBody;
    } cases[] = {{"one buffer", false}, {"head and body", true}};
    // Far more than the socket buffers of both ends hold.
    const std::vector<uint8_t> message(64u << 20, 0x5A);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTcpListener listener("tcp", nullptr);
        // -1 while the send is still running, then 0 if it gave up or 1 if it finished.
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
        // The client has read nothing so far, which is what keeps the buffers full and the send
        // stuck. Reading before this point would let the send go on.
        ASSERT_TRUE(testsupport::WaitUntil([&] { return sendResult.load() >= 0; }, std::chrono::seconds(60)));
        EXPECT_EQ(sendResult.load(), 0);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return closed.load(); }, std::chrono::seconds(15)));
        // What arrived is followed by the end of the stream, not by silence.
        std::vector<uint8_t> block(256 * 1024);
        size_t received = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // Bytes already buffered are drained first, then the end must show. A quiet second only
        // repeats the wait, while both an orderly close (0) and an error such as a reset count as
        // the end.
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            if (WaitSocket(s, 0, 1000) <= 0) continue;
            const int n = RecvOnce(s, block.data(), block.size());
            if (n > 0) received += static_cast<size_t>(n);
            ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
        }
        EXPECT_TRUE(ended);
        EXPECT_LT(received, message.size());
        CloseSocket(s);
        // The handler uses sendResult and closed, which are declared after the listener and so
        // destroyed before it; the listener is stopped while they still exist.
        listener.Stop();
    }
}

// Pushes from other threads beside the listener's own answers, to a client whose small receive buffer takes each
// message in many parts: every message must arrive whole, never with another one's bytes inside it.
TEST(TcpListenerTest, SendersOnSeveralThreadsTakeTurnsByWholeMessages) {
    constexpr size_t kMessageBytes = 4u << 20;
    constexpr int kMessagesPerSender = 4;
    constexpr uint8_t kFills[] = {'A', 'B', 'C'};
    CTcpListener listener("tcp", nullptr);
    // 0 stands for no connection yet; the handler replaces it with the number the senders use.
    std::atomic<int> connection{0};
    ASSERT_TRUE(listener.Start(0, [&](int c, CTcpListener::Event event, std::span<const uint8_t>) {
        if (event == CTcpListener::Event::kConnected) connection = c;
    }));
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    const int small = 4096;
    // Set before connect(), because TCP settles its window scaling in the handshake. This is why
    // the socket is made by hand here.
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const sockaddr_in address = LoopbackAddress(listener.Port());
    ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // connect() can return before the handler has seen the connection, and the senders need its
    // number.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return connection.load() != 0; }));

    std::atomic<int> failed{0};
    std::vector<std::thread> senders;
    for (const uint8_t fill : kFills) {
        // fill is copied because the thread outlives the loop pass that declares it.
        senders.emplace_back([&, fill] {
            const std::vector<uint8_t> message(kMessageBytes, fill);
            for (int i = 0; i < kMessagesPerSender; ++i)
                if (!listener.Send(connection.load(), message)) ++failed;
        });
    }
    std::vector<uint8_t> received;
    // 4 MiB times 4 messages times 3 senders, 50331648 bytes in all.
    const size_t total = kMessageBytes * kMessagesPerSender * std::size(kFills);
    std::vector<uint8_t> block(64 * 1024);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Reading has to run beside the senders: joining them first would leave them blocked on full
    // buffers.
    while (received.size() < total && std::chrono::steady_clock::now() < deadline) {
        if (WaitSocket(s, 0, 1000) <= 0) continue;
        const int n = RecvOnce(s, block.data(), block.size());
        if (n <= 0) break;
        received.insert(received.end(), block.begin(), block.begin() + n);
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(failed.load(), 0);
    ASSERT_EQ(received.size(), total);
    int mixed = 0;
    // All messages have the same length, so each one must fill exactly one 4 MiB block, whichever
    // sender's turn it was. If part of a 'B' message slipped into an 'A' message, the block would
    // hold a byte unlike its first and be counted.
    for (size_t at = 0; at < total; at += kMessageBytes) {
        const auto first = received.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::find_if(first, first + kMessageBytes, [&](uint8_t b) { return b != *first; }) != first + kMessageBytes)
            ++mixed;
    }
    EXPECT_EQ(mixed, 0) << "messages with another message's bytes inside";
    close(s);
    listener.Stop();
}
