/*
 * Exercises the platform layer's socket calls against real loopback sockets: connecting with a
 * time limit, waiting for readiness, and turning addresses into text and back. Tests that need a
 * local endpoint take it from BoundLoopback, whose address parameter also tells the peer which
 * port to use. The wait helpers are expected to answer 1 for ready, 0 for a time-out and -1 for a
 * failure, so a zero time limit works as a poll.
 */
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/Sockets.h"

namespace {

// A socket of the given type bound to 127.0.0.1 on a port the kernel chooses.
SOCKET BoundLoopback(int type, sockaddr_in* address) {
    const SOCKET s = ::socket(AF_INET, type, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_TRUE(platform::ResolveIPv4("127.0.0.1", 0, address));
    EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(address), sizeof *address), 0);
    // The bind asked for port 0, so the address does not yet hold a usable port. Reading the name
    // back overwrites it with the port actually assigned, which callers then connect or send to.
    socklen_t length = sizeof *address;
    EXPECT_EQ(::getsockname(s, reinterpret_cast<sockaddr*>(address), &length), 0);
    return s;
}

}  // namespace

TEST(Sockets, ConnectsToAListenerAndLeavesTheSocketBlocking) {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    sockaddr_in address{};
    const SOCKET listener = BoundLoopback(SOCK_STREAM, &address);
    ASSERT_EQ(::listen(listener, 4), 0);

    const SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_TRUE(platform::ConnectWithTimeout(client, address, 5000));
    // The flag is read back because a connect with a time limit must not leave the socket in
    // non-blocking mode for its later users.
    EXPECT_EQ(::fcntl(client, F_GETFL, 0) & O_NONBLOCK, 0);
    // The handshake is already complete and queued by the listener, so this accept returns without
    // waiting.
    const SOCKET accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_NE(accepted, INVALID_SOCKET);

    EXPECT_EQ(platform::WaitWritable(client, 5000), 1);
    // Nothing has been sent yet, so the poll must find nothing; the same wait gives 1 once the two
    // bytes are sent.
    EXPECT_EQ(platform::WaitReadable(accepted, 0), 0);
    ASSERT_EQ(::send(client, "hi", 2, 0), 2);
    EXPECT_EQ(platform::WaitReadable(accepted, 5000), 1);
    char buffer[4] = {};
    EXPECT_EQ(::recv(accepted, buffer, sizeof buffer, 0), 2);

    // The peer's close makes the socket readable (the receive then returns 0).
    EXPECT_EQ(closesocket(client), 0);
    EXPECT_EQ(platform::WaitReadable(accepted, 5000), 1);
    EXPECT_EQ(::recv(accepted, buffer, sizeof buffer, 0), 0);
    closesocket(accepted);
    closesocket(listener);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(Sockets, ConnectToAClosedPortFailsWithTheReason) {
    sockaddr_in address{};
    const SOCKET unused = BoundLoopback(SOCK_STREAM, &address);
    closesocket(unused);  // the port is now free and nobody listens on it

    const SOCKET client = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_FALSE(platform::ConnectWithTimeout(client, address, 5000));
    // Read before closesocket, since a later call could replace the stored error. The value is
    // compared with the errno constant itself.
    EXPECT_EQ(WSAGetLastError(), ECONNREFUSED);
    closesocket(client);
    EXPECT_FALSE(platform::ConnectWithTimeout(INVALID_SOCKET, address, 10));
}

TEST(Sockets, WaitReadableTimesOutThenSeesADatagram) {
    sockaddr_in address{};
    const SOCKET receiver = BoundLoopback(SOCK_DGRAM, &address);
    EXPECT_EQ(platform::WaitReadable(receiver, 0), 0);
    EXPECT_EQ(platform::WaitReadable(receiver, 30), 0);

    const SOCKET sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_EQ(::sendto(sender, "x", 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address), 1);
    EXPECT_EQ(platform::WaitReadable(receiver, 5000), 1);
    closesocket(sender);
    closesocket(receiver);
    EXPECT_EQ(platform::WaitReadable(INVALID_SOCKET, 0), -1);
}

TEST(Sockets, ClosingASocketEndsAWaitOnAnotherThread) {
    sockaddr_in address{};
    const SOCKET receiver = BoundLoopback(SOCK_DGRAM, &address);
    // Starts at the time-out value, so the final check passes only if the wait returned something
    // else.
    int result = 0;
    std::thread waiter([&] { result = platform::WaitReadable(receiver, 20000); });
    // Whether the waiter is already inside its wait or not, closing must end it (a time-out would give 0).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    closesocket(receiver);
    // The join must come before result is read: it is a plain int written by the other thread.
    waiter.join();
    EXPECT_NE(result, 0);
}

TEST(Sockets, ResolvesAndFormatsIPv4) {
    sockaddr_in address{};
    ASSERT_TRUE(platform::ResolveIPv4("192.168.1.20", 6605, &address));
    EXPECT_EQ(address.sin_family, AF_INET);
    // The port is stored in network byte order, so it is converted before the comparison.
    EXPECT_EQ(ntohs(address.sin_port), 6605);
    EXPECT_EQ(platform::AddressText(address), "192.168.1.20");
    ASSERT_TRUE(platform::ResolveIPv4("localhost", 80, &address));
    EXPECT_EQ(platform::AddressText(address), "127.0.0.1");
    EXPECT_FALSE(platform::ResolveIPv4("", 80, &address));
    EXPECT_FALSE(platform::ResolveIPv4("127.0.0.1", 80, nullptr));
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
}
