/*
 * Exercises TCP and UDP endpoints over real loopback sockets, with the test holding the peer side
 * as a plain socket. The fixture initializes and starts the library before a test and stops it
 * afterwards. Typically a test opens an endpoint, registers a Recorder for its callbacks, binds a
 * connected socket if it is TCP, sends through Send and waits until the recorder has seen the
 * expected result. The calls answer 0 for success and 1 for refusal. A close may return before the
 * endpoint is gone, so a recorder must stay alive until its free callback has set freed.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "InheritedFiles.h"
#include "sockvat/sockvat.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// Callbacks arrive in their own time, so tests wait for a condition with an upper limit instead of
// sleeping for a fixed period. The result must be checked, since false means the limit passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return testsupport::WaitUntil(condition, limit);
}

// Port and address are stored in network byte order. Port 0 asks the kernel for a free port when
// binding, which PortOf then reads back.
sockaddr_in Loopback(unsigned short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

unsigned short PortOf(int fd) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// What the callbacks of one endpoint saw, in order; "free" must come last.
struct Recorder {
    // Guards received, peers and events, which callbacks write while the test reads them. The
    // atomics below are used without it.
    std::mutex lock;
    std::string received;
    std::vector<sockaddr_in> peers;
    std::vector<std::string> events;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<bool> freed{false};

    void Event(const std::string& name) {
        // fetch_add returns the count before the addition, so anything but 0 means another
        // callback of this recorder is still under way.
        if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
        {
            std::lock_guard<std::mutex> guard(lock);
            // A late event is stored twice, first with the prefix and then plainly. After a late
            // "recv" the last event is therefore no longer "free", and a second "free" raises the
            // count to 2; either one fails the tests.
            if (freed) events.push_back("after-free:" + name);
            events.push_back(name);
        }
        inside.fetch_sub(1);
        if (name == "free") freed = true;  // last: a test may destroy the recorder right after
    }
    std::string Received() {
        std::lock_guard<std::mutex> guard(lock);
        return received;
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }

    static void OnRecv(const SOCKVAT_IOBUFFER* pBuffer, int, void* pUser) {
        auto* self = static_cast<Recorder*>(pUser);
        {
            // The inner block releases the lock before Event takes it again; std::mutex is not
            // recursive, so holding it across that call would deadlock. Storing the data first
            // also means that a "recv" event never precedes its bytes.
            std::lock_guard<std::mutex> guard(self->lock);
            self->received.append(pBuffer->pBuf, pBuffer->wLength);
            self->peers.push_back(pBuffer->addrPeer);
        }
        self->Event("recv");
    }
    static void OnSent(const char*, int, void* pUser) { static_cast<Recorder*>(pUser)->Event("sent"); }
    static void OnDisconnect(void* pUser) { static_cast<Recorder*>(pUser)->Event("disconnect"); }
    static void OnFree(void* pUser) { static_cast<Recorder*>(pUser)->Event("free"); }

    // Call this before binding a socket, so that no early data or disconnect is missed. The
    // library keeps the address of this object as the user pointer, so the recorder must not move
    // or die before the free callback.
    void Register(SOCKVAT_CONN hConn) {
        ASSERT_EQ(SOCKVAT_SetConnRecvDataCB(hConn, this, &OnRecv), 0);
        ASSERT_EQ(SOCKVAT_SetConnSendCompleteCB(hConn, this, &OnSent), 0);
        ASSERT_EQ(SOCKVAT_SetConnDisConnectCB(hConn, this, &OnDisconnect), 0);
        ASSERT_EQ(SOCKVAT_SetConnFreeConnectCB(hConn, this, &OnFree), 0);
    }
};

// Copies the bytes into a library buffer and passes it on. The text must fit into
// SOCKVAT_IOBUFFER_SIZE, since the copy has no check of its own. A target address selects the UDP
// call, none the TCP call.
int Send(SOCKVAT_CONN hConn, const std::string& bytes, const sockaddr_in* pTo = nullptr) {
    SOCKVAT_IOBUFFER buffer;
    EXPECT_EQ(SOCKVAT_GetNetIOBuffer(&buffer), 0);
    EXPECT_EQ(buffer.wCapacity, SOCKVAT_IOBUFFER_SIZE);
    std::memcpy(buffer.pBuf, bytes.data(), bytes.size());
    buffer.wLength = static_cast<unsigned short>(bytes.size());
    const int result = pTo != nullptr ? SOCKVAT_SendUdpData(hConn, &buffer, pTo) : SOCKVAT_SendTcpData(hConn, &buffer);
    // An accepted buffer belongs to the library; after a refusal it is still the caller's and has
    // to be given back here.
    if (result != 0) SOCKVAT_FreeNetIOBuffer(&buffer);
    return result;
}

class SockvatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SOCKVAT_Initialize(), 0);
        ASSERT_EQ(SOCKVAT_StartSockvat(128, 2000), 0);
    }
    void TearDown() override {
        // The result is ignored because a test may have stopped the library itself, and a second
        // stop answers 1.
        SOCKVAT_StopSockvat();
        EXPECT_EQ(SOCKVAT_UnInitialize(), 0);
    }

    // A connected pair: the client side as a plain socket for the pool, the server side kept here.
    int ConnectedPair(int* pServer) {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener, 1), 0);
        address = Loopback(PortOf(listener));
        int client = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        *pServer = accept(listener, nullptr, nullptr);
        close(listener);
        return client;
    }
};

TEST_F(SockvatTest, TcpSendsInOrderReceivesReportsDisconnectAndFreesLast) {
    int server = -1;
    const int client = ConnectedPair(&server);
    SOCKVAT_CONN hConn = 0;
    ASSERT_EQ(SOCKVAT_OpenConnect(&hConn), 0);
    Recorder recorder;
    recorder.Register(hConn);
    ASSERT_EQ(SOCKVAT_BindTcpConn(hConn, client), 0);
    EXPECT_EQ(SOCKVAT_BindTcpConn(hConn, client), 1) << "bound twice";

    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string piece = "piece-" + std::to_string(i) + ";";
        ASSERT_EQ(Send(hConn, piece), 0);
        expected += piece;
    }
    std::string got;
    char block[4096];
    // TCP keeps no message borders, so one recv may return part of a piece or several at once. The
    // loop collects until all 440 bytes are there: ten pieces of 8 bytes and forty of 9.
    while (got.size() < expected.size()) {
        const ssize_t n = recv(server, block, sizeof block, 0);
        ASSERT_GT(n, 0);
        got.append(block, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, expected);

    ASSERT_EQ(send(server, "hello", 5, 0), 5);
    EXPECT_TRUE(WaitFor([&] { return recorder.Received() == "hello"; }));
    close(server);
    EXPECT_TRUE(WaitFor([&] {
        auto events = recorder.Events();
        return !events.empty() && events.back() == "disconnect";
    }));
    // A reported disconnect does not release the endpoint. The handle still needs its one close,
    // and only a second close is refused.
    EXPECT_EQ(SOCKVAT_CloseTcpConn(hConn), 0);
    EXPECT_EQ(SOCKVAT_CloseTcpConn(hConn), 1) << "closed twice";
    ASSERT_TRUE(WaitFor([&] { return recorder.freed.load(); }));
    const auto events = recorder.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "sent"), 50);
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect"), 1);
    EXPECT_EQ(events.back(), "free");
    // Zero overlaps shows that the callbacks of one endpoint ran one after another, even with
    // sends, a receive and a disconnect mixed.
    EXPECT_EQ(recorder.overlaps.load(), 0);
}

TEST_F(SockvatTest, UdpDatagramsCarryTheSendersAddress) {
    int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in peerAddress = Loopback(0);
    ASSERT_EQ(bind(peer, reinterpret_cast<sockaddr*>(&peerAddress), sizeof peerAddress), 0);
    // The bind used port 0, so the address is rebuilt with the port the kernel chose; the endpoint
    // could not reach the peer otherwise.
    peerAddress = Loopback(PortOf(peer));

    SOCKVAT_CONN hConn = 0;
    ASSERT_EQ(SOCKVAT_OpenUdpListen(&hConn), 0);
    Recorder recorder;
    recorder.Register(hConn);
    ASSERT_EQ(Send(hConn, "ping", &peerAddress), 0);
    char block[64];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // The endpoint's port was never given to the test. The peer learns it from the sender address
    // of this datagram and answers to it.
    ASSERT_EQ(recvfrom(peer, block, sizeof block, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), 4);
    EXPECT_EQ(std::string(block, 4), "ping");
    ASSERT_EQ(sendto(peer, "pong", 4, 0, reinterpret_cast<sockaddr*>(&from), fromLength), 4);
    ASSERT_TRUE(WaitFor([&] { return recorder.Received() == "pong"; }));
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        ASSERT_EQ(recorder.peers.size(), 1u);
        // Both ports are in network byte order, so they compare directly without conversion.
        EXPECT_EQ(recorder.peers[0].sin_port, peerAddress.sin_port);
        EXPECT_EQ(recorder.peers[0].sin_addr.s_addr, peerAddress.sin_addr.s_addr);
    }
    // Send hands the refused buffer back itself, so this case leaks nothing.
    EXPECT_EQ(Send(hConn, "x"), 1) << "TCP send on a UDP endpoint";
    EXPECT_EQ(SOCKVAT_CloseUdpListen(hConn), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.freed.load(); }));
    EXPECT_EQ(recorder.Events().back(), "free");
    close(peer);
}

// The sockets this process holds open ("socket:[inode]").
std::set<std::string> OpenSockets() {
    std::set<std::string> sockets;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be closed between listing and reading. With the error code the link
        // then reads as an empty path and is skipped, instead of throwing.
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target.rfind("socket:", 0) == 0) sockets.insert(target);
    }
    return sockets;
}

// A program the client starts (a folder or a document opened) inherits no listening port: it would hold the port
// for as long as it runs.
TEST_F(SockvatTest, AStartedProgramInheritsNoUdpPort) {
    // The difference between the two listings isolates the socket opened by the listen call. The
    // inode in its name identifies the socket itself, whatever descriptor number a started program
    // would have for it.
    const std::set<std::string> before = OpenSockets();
    SOCKVAT_CONN hConn = 0;
    ASSERT_EQ(SOCKVAT_OpenUdpListen(&hConn), 0);
    std::vector<std::string> opened;
    for (const std::string& socket : OpenSockets())
        if (before.count(socket) == 0) opened.push_back(socket);
    ASSERT_EQ(opened.size(), 1u);
    const std::string inherited = testsupport::InheritedFiles();
    // Without this check an empty or failed listing would pass the next one, which only looks for
    // the absence of a name.
    EXPECT_NE(inherited.find(" -> "), std::string::npos) << "the listing did not run: " << inherited;
    EXPECT_EQ(inherited.find(opened.front()), std::string::npos) << inherited;
    EXPECT_EQ(SOCKVAT_CloseUdpListen(hConn), 0);
}

TEST_F(SockvatTest, EveryCloseEndsInOneFreeCallback) {
    // Unbound TCP endpoint, closed at once.
    SOCKVAT_CONN hUnbound = 0;
    ASSERT_EQ(SOCKVAT_OpenConnect(&hUnbound), 0);
    Recorder unbound;
    unbound.Register(hUnbound);
    EXPECT_EQ(Send(hUnbound, "lost"), 0) << "an unbound endpoint takes the buffer and drops it";
    // A refused bind leaves the endpoint open, so the close that follows still succeeds.
    EXPECT_EQ(SOCKVAT_BindTcpConn(hUnbound, -1), 1);
    EXPECT_EQ(SOCKVAT_CloseConnect(hUnbound), 0);

    // Bound endpoint closed with sends queued and the peer not reading.
    int server = -1;
    const int client = ConnectedPair(&server);
    SOCKVAT_CONN hBusy = 0;
    ASSERT_EQ(SOCKVAT_OpenConnect(&hBusy), 0);
    Recorder busy;
    busy.Register(hBusy);
    ASSERT_EQ(SOCKVAT_BindTcpConn(hBusy, client), 0);
    const std::string big(SOCKVAT_IOBUFFER_SIZE, 'x');
    // Each send fills a buffer completely, and the server never reads, so data can still be
    // waiting when the close comes.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(Send(hBusy, big), 0);
    EXPECT_EQ(SOCKVAT_CloseTcpConn(hBusy), 0);

    ASSERT_TRUE(WaitFor([&] { return unbound.freed.load() && busy.freed.load(); }));
    // Leaves time for a wrong second "free" to arrive before the events are counted.
    std::this_thread::sleep_for(20ms);
    for (Recorder* recorder : {&unbound, &busy}) {
        const auto events = recorder->Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "free"), 1);
        EXPECT_EQ(events.back(), "free");
    }
    close(server);
}

TEST_F(SockvatTest, SendsQueuedBeforeACloseReachThePeerBeforeItsEnd) {
    // Whether the close overtakes the queued data is a matter of timing, so the sequence is
    // repeated to give a wrong order more chances to show.
    for (int round = 0; round < 20; ++round) {
        int server = -1;
        const int client = ConnectedPair(&server);
        SOCKVAT_CONN hConn = 0;
        ASSERT_EQ(SOCKVAT_OpenConnect(&hConn), 0);
        Recorder recorder;
        recorder.Register(hConn);
        ASSERT_EQ(SOCKVAT_BindTcpConn(hConn, client), 0);
        std::string expected;
        for (int i = 0; i < 5; ++i) {
            const std::string piece = "frame-" + std::to_string(i);
            ASSERT_EQ(Send(hConn, piece), 0);
            expected += piece;
        }
        ASSERT_EQ(SOCKVAT_CloseTcpConn(hConn), 0);
        std::string got;
        char block[256];
        for (;;) {
            const ssize_t n = recv(server, block, sizeof block, 0);
            // Zero is the orderly end of the stream and a negative value an error. Both end the
            // loop, and the comparison below reveals any bytes lost.
            if (n <= 0) break;
            got.append(block, static_cast<size_t>(n));
        }
        EXPECT_EQ(got, expected) << "round " << round;
        // The recorder lives only for this round, so the round may not end before the last
        // callback.
        ASSERT_TRUE(WaitFor([&] { return recorder.freed.load(); }));
        close(server);
    }
}

TEST_F(SockvatTest, StopClosesWhatIsOpenAndRefusesStaleHandles) {
    SOCKVAT_CONN hConn = 0;
    ASSERT_EQ(SOCKVAT_OpenUdpListen(&hConn), 0);
    Recorder recorder;
    recorder.Register(hConn);
    EXPECT_EQ(SOCKVAT_StartSockvat(128, 2000), 1) << "already started";
    EXPECT_EQ(SOCKVAT_StopSockvat(), 0);
    // There is deliberately no wait here: a stop has to finish the open endpoints before it
    // returns, unlike a single close.
    EXPECT_TRUE(recorder.freed.load()) << "the free callback comes before Stop returns";
    EXPECT_EQ(SOCKVAT_StopSockvat(), 1);
    // The stop has already closed this endpoint, so its old handle is refused rather than closed
    // again.
    EXPECT_EQ(SOCKVAT_CloseUdpListen(hConn), 1);
    EXPECT_EQ(SOCKVAT_OpenConnect(&hConn), 1);
    EXPECT_EQ(SOCKVAT_SetConnFreeConnectCB(12345, nullptr, nullptr), 1);
    SOCKVAT_IOBUFFER empty{};
    // A zeroed buffer that never came from SOCKVAT_GetNetIOBuffer is refused.
    EXPECT_EQ(SOCKVAT_FreeNetIOBuffer(&empty), 1);
    EXPECT_EQ(SOCKVAT_GetNetIOBuffer(nullptr), 1);
}

TEST_F(SockvatTest, MaxConnectionsIsEnforced) {
    // SetUp has already started the library with a larger limit, and a second start is refused
    // while it runs.
    SOCKVAT_StopSockvat();
    // The second argument is the connection limit: with 2, a and b fit and c is refused. Closing a
    // makes room at once, so the same open then succeeds. TearDown's stop closes b and c.
    ASSERT_EQ(SOCKVAT_StartSockvat(4, 2), 0);
    SOCKVAT_CONN a = 0, b = 0, c = 0;
    EXPECT_EQ(SOCKVAT_OpenConnect(&a), 0);
    EXPECT_EQ(SOCKVAT_OpenConnect(&b), 0);
    EXPECT_EQ(SOCKVAT_OpenConnect(&c), 1);
    EXPECT_EQ(SOCKVAT_CloseConnect(a), 0);
    EXPECT_EQ(SOCKVAT_OpenConnect(&c), 0);
}

}  // namespace
