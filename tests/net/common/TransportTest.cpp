/*
 * Exercises the transport helpers over real loopback sockets: tick arithmetic, folder pruning, the
 * stoppable thread, socket waits, TCP and UDP requests and the log writer. The request tests play
 * the server in a thread of their own, which checks the request's bytes and answers with a frame
 * from Reply. Tick source, net timing and the log writer's instance and base folder are shared by
 * the whole process, so a test that changes one puts it back at its end. For the log writer the
 * base folder is set first and the instance released after, so that the next GetInstance works in
 * the new folder.
 */
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "InheritedFiles.h"
#include "TempDir.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "netcommon/ThreadWrapper.h"
#include "platform/Time.h"

using namespace netcommon;

namespace {

// The tick source is a plain function pointer that cannot carry state, so the value it gives lives
// in a global.
DWORD g_fakeTick = 0;
DWORD FakeTick() {
    return g_fakeTick;
}

// A TCP listener on 127.0.0.1 with a kernel-chosen port.
int ListenTcp(unsigned short* port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // With a backlog the kernel completes a connect before anyone calls accept, so a test can
    // connect first and accept afterwards in the same thread.
    EXPECT_EQ(listen(s, 4), 0);
    *port = BoundPort(s);
    return s;
}

int BindUdp(unsigned short* port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = LoopbackAddress(0);
    EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    *port = BoundPort(s);
    return s;
}

// Builds a whole frame, header and body. The announced length counts the header too: a body of 4
// bytes gives 52. The result goes into byte 4 after Build, which has no argument for it here and
// would otherwise write over it.
std::vector<uint8_t> Reply(uint8_t main, uint16_t sub, uint8_t result, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> r(kCtrlHeaderSize + body.size(), 0);
    CCtrlHeader::Build(r.data(), main, sub, static_cast<uint32_t>(r.size()), "", 0);
    r[4] = result;
    if (!body.empty()) std::memcpy(r.data() + kCtrlHeaderSize, body.data(), body.size());
    return r;
}

}  // namespace

TEST(NetUtilTest, TickElapsedAcrossTheWrap) {
    platform::SetTickSource(&FakeTick);
    // The start is 0xFFFFFF00. The count expected at tick 256 is 511: 255 ticks up to 0xFFFFFFFF
    // and 256 from zero on. Hence 511 has elapsed and 512 has not.
    g_fakeTick = 256;
    EXPECT_TRUE(HasTickElapsed(0xFFFFFFFFu - 255, 511));
    EXPECT_FALSE(HasTickElapsed(0xFFFFFFFFu - 255, 512));
    g_fakeTick = 1000;
    // Without a wrap the bound is inclusive: 1000 - 500 is exactly 500 and counts as elapsed,
    // while 1000 - 501 is 499 and does not.
    EXPECT_TRUE(HasTickElapsed(500, 500));
    EXPECT_FALSE(HasTickElapsed(501, 500));
    // Later tests in this process would otherwise go on reading the frozen tick.
    platform::SetTickSource(nullptr);
}

TEST(NetUtilTest, FoldersAndPruning) {
    testsupport::TempDir dir;
    const std::string deep = dir.Folder() + "a\\b";
    // The return value tells whether the folder was already there: false for the call that creates
    // it, true for the second one. The backslash separates folders here as well, so both "a" and
    // "b" come into being.
    EXPECT_FALSE(CreateDirectories(deep));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b"));
    EXPECT_TRUE(CreateDirectories(deep));

    // Three files of 512 KiB, oldest first; a limit of 1 MiB removes the two oldest.
    for (int i = 0; i < 3; ++i) {
        const auto path = dir.Path() / ("f" + std::to_string(i));
        testsupport::WriteFile(path, std::string(512 * 1024, 'x'));
        // The age is set by hand, since files written this quickly could share a time: f0 is 10
        // hours old, f1 9 and f2 8.
        const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(10 - i);
        std::filesystem::last_write_time(path, stamp);
    }
    PruneFiles(dir.Folder(), 2);  // 1.5 MiB below 2 MiB: nothing goes
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "f0"));
    // Without f0 the total is exactly 1 MiB, which is not yet below the limit, so f1 goes as well
    // and 512 KiB remain.
    PruneFiles(dir.Folder(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "f0"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "f1"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "f2"));
}

TEST(ThreadWrapperTest, SecondStartIsRefusedAndStopWakesTheWait) {
    CThreadWrapper thread;
    std::atomic<int> passes{0};
    // Captures nothing, so that it converts to the plain function pointer Start takes; the thread
    // and the counter reach it through the user pointer.
    auto routine = [](void* user) -> DWORD {
        auto* self = static_cast<std::pair<CThreadWrapper*, std::atomic<int>*>*>(user);
        while (!self->first->WaitStop(60000)) ++*self->second;
        return 0;
    };
    std::pair<CThreadWrapper*, std::atomic<int>*> ctx{&thread, &passes};
    EXPECT_EQ(thread.Start(routine, &ctx), 1);
    // The refused start must leave the running thread alone, which the Stop below still finds and
    // ends.
    EXPECT_EQ(thread.Start(routine, &ctx), 0);
    EXPECT_EQ(thread.Stop(INFINITE), 1);  // returns long before the 60 s wait
    // Zero passes mean that the very first wait reported the stop. That holds even if Stop came
    // before the routine reached its wait, because the stop stays set.
    EXPECT_EQ(passes.load(), 0);
    // With no thread left to end, Stop gives 0, and the stop set earlier remains visible until the
    // next start.
    EXPECT_EQ(thread.Stop(INFINITE), 0);
    EXPECT_TRUE(thread.IsStopSet());
    EXPECT_EQ(thread.Start(routine, &ctx), 1);  // a new start resets the stop event
    EXPECT_FALSE(thread.IsStopSet());
    // The routine uses ctx and passes on this stack frame, so it has to end before they go.
    thread.Stop(INFINITE);
}

TEST(NetSocketTest, CloseAndWaitsOnStop) {
    EXPECT_EQ(CloseSocket(-1), 1);
    unsigned short port = 0;
    const int udp = BindUdp(&port);
    CThreadWrapper stopper;
    // No thread is started: the wrapper serves only for its stop descriptor, already signalled
    // when the wait begins. The receive must therefore end at once with kWaitStopped and not after
    // 60 s.
    stopper.SetStop();
    char buffer[16];
    EXPECT_EQ(RecvFromWithTimeout(udp, buffer, sizeof buffer, nullptr, 60000, stopper.StopFd()), kWaitStopped);
    EXPECT_EQ(WaitSocket(udp, 0, 0), 0);
    close(udp);
    in_addr a{};
    EXPECT_EQ(ResolveHostIPv4("0.0.0.0", &a), 1);
    EXPECT_EQ(ResolveHostIPv4("127.0.0.1", &a), 0);
}

TEST(NetSocketTest, SendAllReturnsWhatWentOutBeforeTheTimeout) {
    unsigned short port = 0;
    const int listener = ListenTcp(&port);
    SetSocketRecvBuffer(listener, 4096);  // inherited by the accepted socket: the peer's window stays small
    int client = kNoSocket;
    ASSERT_EQ(ConnectWithTimeout(&client, LoopbackAddress(port), 2000), 0);
    const int peer = accept(listener, nullptr, nullptr);  // never reads
    SetSocketSendBuffer(client, 4096);
    // 4 MiB are far more than the two small buffers hold, so sending stalls once they are full and
    // the 50 ms run out. The count must then be the part that went out, neither 0 nor the full
    // size.
    std::vector<uint8_t> data(4 * 1024 * 1024, 1);
    const int sent = SendAll(client, data.data(), data.size(), 50);
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(data.size()));
    SetSocketLinger(client, 0, 0);  // the connect's 2 s linger would hold the close for the unsent bytes
    CloseSocket(client);
    close(peer);
    close(listener);
}

TEST(NetRequestTest, TcpReplyInBlocksAndItsFailures) {
    SetNetTiming(ScaledNetTiming(20));
    unsigned short port = 0;
    const int listener = ListenTcp(&port);
    struct Case {
        std::vector<std::vector<uint8_t>> blocks;  // what the server sends, one write each
        int result;
        std::vector<uint8_t> reply;
    };
    std::vector<uint8_t> full = Reply(4, 2, 3, std::vector<uint8_t>(3000, 0xAB));
    full.insert(full.end(), {9, 9, 9});  // bytes beyond the announced length are not stored
    // A reply of many reads, in one write: reads that fill the buffer are followed by reads without a wait.
    std::vector<uint8_t> largeBody(300007);
    // The factor alone repeats every 256 bytes. The shifted term adds one every 2048 bytes, so a
    // block stored at a wrong multiple of 256 shows up too.
    for (size_t i = 0; i < largeBody.size(); ++i) largeBody[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
    std::vector<uint8_t> large = Reply(4, 2, 3, largeBody);
    large.insert(large.end(), {9, 9, 9});
    // Longer than the first reservation, as a fleet's device list is: held in no more memory than its length.
    std::vector<uint8_t> fleetBody(17u * 1024u * 1024u + 5u);
    // As above, with a step every 131072 bytes to suit the longer body.
    for (size_t i = 0; i < fleetBody.size(); ++i) fleetBody[i] = static_cast<uint8_t>(i * 13 + (i >> 17));
    const std::vector<uint8_t> fleet = Reply(4, 2, 3, fleetBody);
    // The first split, after 30 bytes, falls inside the 48-byte header, so the header must be put
    // together from two reads. The split at 65536 + 48 ends the first write after exactly 64 KiB
    // of body. The two failures must leave the reply empty, even where 52 body bytes had already
    // come.
    const std::vector<Case> cases = {
        {{std::vector<uint8_t>(full.begin(), full.begin() + 30), std::vector<uint8_t>(full.begin() + 30, full.end())},
         0,
         std::vector<uint8_t>(3000, 0xAB)},
        {{large}, 0, largeBody},
        {{std::vector<uint8_t>(large.begin(), large.begin() + 65536 + 48),
          std::vector<uint8_t>(large.begin() + 65536 + 48, large.end())},
         0,
         largeBody},
        {{fleet}, 0, fleetBody},
        {{Reply(4, 9, 0, {1, 2})}, 1, {}},                                  // wrong sub type
        {{std::vector<uint8_t>(full.begin(), full.begin() + 100)}, 1, {}},  // closed before the end
    };
    for (const Case& c : cases) {
        std::thread server([&] {
            const int peer = accept(listener, nullptr, nullptr);
            uint8_t request[100];
            // 48 bytes of header and 4 of body: the whole request is taken before anything is
            // answered.
            EXPECT_EQ(recv(peer, request, 52, MSG_WAITALL), 52);
            for (const auto& b : c.blocks) {
                // The client may have closed already, after a wrong header or a complete reply;
                // without MSG_NOSIGNAL such a send could end the test program by SIGPIPE.
                send(peer, b.data(), b.size(), MSG_NOSIGNAL);
                // The pause makes it likely that the blocks arrive as separate reads and are not
                // merged by TCP.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            close(peer);
        });
        NetRequest request;
        request.session = "sess";
        request.mainType = 4;
        request.subType = 1;
        const uint8_t body[4] = {1, 2, 3, 4};
        request.body = body;
        request.bodyLength = 4;
        request.replySubType = 2;
        uint8_t result = 0xFF;
        std::vector<uint8_t> reply;
        EXPECT_EQ(NetRequestTcp(request, &result, &reply, "127.0.0.1", port), c.result);
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 17 MiB of bytes.
        EXPECT_TRUE(reply == c.reply) << reply.size();
        if (c.result == 0) {
            EXPECT_EQ(result, 3);
            // No spare capacity may remain, however the buffer grew while the reply came in.
            EXPECT_EQ(reply.capacity(), reply.size());
        }
        // The thread refers to this round's case, so it must end before the loop moves on.
        server.join();
    }
    close(listener);
    ResetNetTiming();
}

TEST(NetRequestTest, UdpReplyMustComeFromTheServerAndMatchItsLength) {
    SetNetTiming(ScaledNetTiming(20));
    unsigned short port = 0;
    const int server = BindUdp(&port);
    unsigned short foreignPort = 0;
    // A second socket on the same address with another port: a reply sent from it differs from the
    // server's only in the port.
    const int foreign = BindUdp(&foreignPort);
    struct Case {
        bool fromForeign;
        bool badLength;
        int result;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}}) {
        std::thread peer([&] {
            uint8_t in[1500];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(server, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &len);
            EXPECT_EQ(n, 48 + 36);
            // The sequence is little-endian in bytes 2 and 3, so 77 arrives as 77, 0.
            EXPECT_EQ(in[2] | (in[3] << 8), 77);  // the given sequence
            std::vector<uint8_t> reply = Reply(2, 49, 0, {5, 0, 0, 0});
            // The header still announces 52 bytes while the datagram now has 53, and a datagram
            // must match its announced length exactly. Over TCP the extra bytes are merely left
            // out.
            if (c.badLength) reply.push_back(0);
            sendto(c.fromForeign ? foreign : server, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                   len);
        });
        NetRequest request;
        request.mainType = 2;
        request.subType = 48;
        request.sequence = 77;
        std::vector<uint8_t> body(36, 0);
        request.body = body.data();
        request.bodyLength = 36;
        request.replySubType = 49;
        uint8_t result = 0xFF;
        std::vector<uint8_t> reply;
        EXPECT_EQ(NetRequestUdp(request, &result, &reply, "127.0.0.1", port), c.result);
        if (c.result == 0) {
            EXPECT_EQ(reply, (std::vector<uint8_t>{5, 0, 0, 0}));
        }
        peer.join();
    }
    close(server);
    close(foreign);
    ResetNetTiming();
}

// An empty list fails, and a stop already set fails even though the address is listening. An
// unusable first entry does not end the search: the next address is still tried.
TEST(NetRequestTest, ConnectToAny) {
    unsigned short port = 0;
    const int listener = ListenTcp(&port);
    int s = kNoSocket;
    EXPECT_EQ(ConnectToAny(&s, {}, port, nullptr), 1);
    CThreadWrapper stopped;
    stopped.SetStop();
    EXPECT_EQ(ConnectToAny(&s, {"127.0.0.1"}, port, &stopped), 1);
    CThreadWrapper running;
    EXPECT_EQ(ConnectToAny(&s, {"0.0.0.0", "127.0.0.1"}, port, &running), 0);
    CloseSocket(s);
    close(listener);
}

TEST(LogWriterTest, FileNameSettingsAndLineLayout) {
    testsupport::TempDir dir;
    // Written before GetInstance, whose new instance takes its settings from here. Section and key
    // names match in either case and with blanks around the equals sign; the size of 3 is not
    // accepted, which leaves 5.
    testsupport::WriteFile(dir.Path() / "LOG.INI", "[log]\nlevel = 2\nSIZE=3\n");
    CLogWriter::SetBaseFolder(dir.Folder());
    CLogWriter::ReleaseInstance();
    CLogWriter* log = CLogWriter::GetInstance();
    EXPECT_EQ(log->SizeLimitMiB(), 5u);
    log->SetModuleName("linkara");
    log->Print(1, "dropped");
    log->Print(2, "CIDirLogin::LoginProcess %s", "GPS_LOGIN_DISCNT");
    const std::string file = log->CurrentFile();
    EXPECT_NE(file.find(dir.Folder() + "Log/"), std::string::npos);
    EXPECT_NE(file.find("----linkara----"), std::string::npos);
    const std::string text = testsupport::ReadFile(file);
    // 24 characters of time stamp, 41 of text and the two of the line end make 67. This also
    // proves that the level 1 line was dropped, as the level is 2.
    ASSERT_EQ(text.size(), 24u + 41 + 2) << text;
    // Ten characters, three blanks, eight characters, three blanks: the text starts at 24.
    EXPECT_EQ(text.substr(10, 3), "   ");
    EXPECT_EQ(text.substr(21, 3), "   ");
    EXPECT_EQ(text.substr(24), "CIDirLogin::LoginProcess GPS_LOGIN_DISCNT\r\n");
    CLogWriter::ReleaseInstance();
    CLogWriter::SetBaseFolder("");
}

// A program the client starts (a folder or a document opened) inherits no open log file: it would hold the
// file's lock, which keeps it out of the folder's pruning, for as long as it runs.
TEST(LogWriterTest, AStartedProgramInheritsNoLogFile) {
    testsupport::TempDir dir;
    CLogWriter::SetBaseFolder(dir.Folder());
    CLogWriter::ReleaseInstance();
    CLogWriter* log = CLogWriter::GetInstance();
    // The file is opened by the first line written, so without this line there would be nothing to
    // inherit.
    log->Print(2, "open");
    const std::string file = log->CurrentFile();
    ASSERT_FALSE(file.empty());
    const std::string inherited = testsupport::InheritedFiles();
    // Shows that the listing has entries at all; an empty one would pass the next check without
    // proving anything.
    EXPECT_NE(inherited.find(" -> "), std::string::npos) << "the listing did not run: " << inherited;
    EXPECT_EQ(inherited.find(file), std::string::npos) << inherited;
    CLogWriter::ReleaseInstance();
    CLogWriter::SetBaseFolder("");
}

TEST(LogWriterTest, SettingsTable) {
    struct Case {
        const char* ini;
        int level;
        uint32_t sizeMiB;
    };
    // Sizes of 3 and 2000 fall back to 5 while 6 is taken, and settings under another section
    // count for nothing.
    const Case cases[] = {
        {"", 2, 5},
        {"[LOG]\nSIZE=3\n", 2, 5},
        {"[LOG]\nSIZE=6\nLEVEL=3\n", 3, 6},
        {"[LOG]\nSIZE=2000\n", 2, 5},
        {"[OTHER]\nSIZE=7\nLEVEL=1\n", 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        testsupport::TempDir dir;
        // The empty case writes no LOG.INI, so it tests the defaults of a folder without one.
        if (*c.ini != '\0') testsupport::WriteFile(dir.Path() / "LOG.INI", c.ini);
        CLogWriter::SetBaseFolder(dir.Folder());
        CLogWriter::ReleaseInstance();
        CLogWriter* log = CLogWriter::GetInstance();
        EXPECT_EQ(log->Level(), c.level);
        EXPECT_EQ(log->SizeLimitMiB(), c.sizeMiB);
        log->Print(2, "line");
        EXPECT_EQ(log->CurrentFile().empty(), c.level > 2);  // a dropped line opens no file
        CLogWriter::ReleaseInstance();
    }
    CLogWriter::SetBaseFolder("");
}

// A file that fills up within the second it was opened in: the next file gets a name of its own, instead of the
// full file being reopened (and rotated and the folder pruned) on every further line of that second.
TEST(LogWriterTest, SecondFileOfTheSameSecondGetsANameOfItsOwn) {
    const std::string chunk(8000, 'x');
    // The check means something only if all lines fall within one second, so an attempt that
    // crosses into the next one is thrown away and repeated in a fresh folder.
    for (int attempt = 0; attempt < 5; ++attempt) {
        testsupport::TempDir dir;
        CLogWriter::SetBaseFolder(dir.Folder());
        CLogWriter::ReleaseInstance();
        CLogWriter* log = CLogWriter::GetInstance();
        SYSTEMTIME before;
        GetLocalTime(&before);
        log->Print(2, "start");
        const std::string first = log->CurrentFile();
        while (std::filesystem::file_size(first) <= 1048576) log->Print(2, "%s", chunk.c_str());
        // The loop stops once the first file is over 1 MiB, so this is the line that has to open
        // another file.
        log->Print(2, "second file");
        const std::string second = log->CurrentFile();
        log->Print(2, "still the second file");
        SYSTEMTIME after;
        GetLocalTime(&after);
        const bool sameSecond =
            before.wHour == after.wHour && before.wMinute == after.wMinute && before.wSecond == after.wSecond;
        if (sameSecond) {
            EXPECT_NE(second, first);
            EXPECT_EQ(log->CurrentFile(), second);
            // Each chunk line takes 24 + 8000 + 2 bytes. After the 31 bytes of "start", 131 of
            // them give 1051437, below the bound of 1056676; one more line would exceed it.
            EXPECT_LT(std::filesystem::file_size(first), 1048576u + chunk.size() + 100);
            EXPECT_EQ(testsupport::ReadFile(second).find("start"), std::string::npos);
            // Exactly two files: the third line went on in the second file and opened no other.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "Log"),
                                    std::filesystem::directory_iterator()),
                      2);
        }
        CLogWriter::ReleaseInstance();
        CLogWriter::SetBaseFolder("");
        if (sameSecond) return;
    }
    FAIL() << "every attempt crossed a second boundary";
}
