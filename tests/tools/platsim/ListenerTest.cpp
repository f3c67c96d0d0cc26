#include "TcpListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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
