/*
 * Checks the IPv4 socket helpers against real sockets on the loopback interface. A small listener
 * holds a port open for as long as it lives, and the tests connect to it, exchange a few bytes, or
 * use its port number after it has closed. Resolving, connecting and closing report 0 for success
 * and 1 for failure, while sending and receiving report a byte count.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include "foundation/SocketUtil.h"

namespace {

// A listening socket on 127.0.0.1 with a kernel-chosen port.
struct Listener {
    SOCKET s = INVALID_SOCKET;
    uint16_t nPortNet = 0;
    Listener() {
        s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(s, 4);
        socklen_t n = sizeof(a);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
        // Stays in network byte order, the form ConnectWithTimeout is given below; ConnectToHost
        // is passed a plain 80 instead.
        nPortNet = a.sin_port;
    }
    ~Listener() { ::close(s); }
};

}  // namespace

TEST(SocketUtilTest, ResolveRefusesEmptyAndZeroAddresses) {
    uint32_t a = 0;
    EXPECT_EQ(ResolveHostIPv4("127.0.0.1", &a), 0);
    EXPECT_EQ(a, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ResolveHostIPv4("0.0.0.0", &a), 1);
    EXPECT_EQ(ResolveHostIPv4("", &a), 1);
    EXPECT_EQ(ResolveHostIPv4("no-such-host.invalid", &a), 1);
}

TEST(SocketUtilTest, ConnectFailuresLeaveNoSocket) {
    // Any value but INVALID_SOCKET will do: the check below then shows that a failed connect
    // overwrites it.
    SOCKET s = 123;
    EXPECT_EQ(ConnectToHost(&s, "no-such-host.invalid", 80, 2000), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
    uint16_t nClosedPort;
    {
        // Its destructor closes the socket at the end of the block, leaving a port number where
        // nothing listens.
        Listener gone;
        nClosedPort = gone.nPortNet;
    }
    s = 123;
    EXPECT_EQ(ConnectWithTimeout(&s, htonl(INADDR_LOOPBACK), nClosedPort, 20000), 1);
    EXPECT_EQ(s, INVALID_SOCKET);
    EXPECT_EQ(CloseSocket(INVALID_SOCKET), 1);
}

TEST(SocketUtilTest, SendReceiveAndPeerClose) {
    Listener listener;
    SOCKET client = INVALID_SOCKET;
    ASSERT_EQ(ConnectWithTimeout(&client, htonl(INADDR_LOOPBACK), listener.nPortNet, 20000), 0);
    const SOCKET server = ::accept(listener.s, nullptr, nullptr);
    ASSERT_GE(server, 0);
    EXPECT_EQ(SendAll(client, "x", 0, 10), 0);
    EXPECT_EQ(SendAll(client, "hello", 5, 20000), 5);
    char buf[16];
    EXPECT_EQ(RecvWithTimeout(server, buf, sizeof(buf), 20000), 5);
    EXPECT_EQ(RecvWithTimeout(client, buf, sizeof(buf), 1), 0);  // time-out
    ::close(server);
    EXPECT_EQ(RecvWithTimeout(client, buf, sizeof(buf), 20000), 0);  // peer closed looks the same
    EXPECT_EQ(CloseSocket(client), 0);
}
