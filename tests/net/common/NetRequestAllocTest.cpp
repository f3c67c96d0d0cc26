// A one-shot reply that announces far more than it brings, read by a process whose address space is limited: the
// request fails and the log says why, and the process goes on to the next request.

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetRequest.h"
#include "netcommon/NetSocket.h"

// The sanitizers' allocator answers an allocation it cannot make with null, as the C library does (operator new
// then throws), instead of ending the program.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

namespace {

using namespace netcommon;

constexpr uint8_t kMain = 4;
constexpr uint16_t kSub = 1;
constexpr uint16_t kReplySub = 2;
// What the child may map beyond what it has when the limit is set: the reply's first reservation and its next step,
// never the whole announced length.
constexpr rlim_t kHeadroomBytes = 80u << 20;
constexpr size_t kBlockBytes = 1u << 20;
constexpr size_t kMostSentBytes = 512u << 20;  // far more than the child can hold

std::vector<uint8_t> ReplyHeader(uint32_t totalLength) {
    std::vector<uint8_t> header(kCtrlHeaderSize, 0);
    CCtrlHeader::Build(header.data(), kMain, kReplySub, totalLength, "", 0);
    return header;
}

uint64_t AddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
    }
    return 0;
}

int Ask(unsigned short port, std::vector<uint8_t>& reply) {
    NetRequest request;
    request.mainType = kMain;
    request.subType = kSub;
    request.replySubType = kReplySub;
    request.maxReplyLength = kMaxDevListReplyLength;
    uint8_t result = 0xFF;
    return NetRequestTcp(request, &result, &reply, "127.0.0.1", port);
}

// The child's run; what it exits with.
enum ChildEnd { kAllWell = 0, kNoLimit, kFalseReplyTaken, kLogSilent, kNextRequestFailed, kChildEnds };
const char* const kChildEndTexts[kChildEnds] = {"", "the limit could not be set", "the false reply did not fail",
                                                "the log does not say why", "the request after it failed"};

// Nothing escapes it, as nothing escapes the program's request threads: an exception ends the child.
int ChildRun(unsigned short port, const std::string& logFolder) noexcept {
    CLogWriter::SetBaseFolder(logFolder);
    CLogWriter::ReleaseInstance();
    const uint64_t used = AddressSpaceBytes();
    const rlimit limit{used + kHeadroomBytes, used + kHeadroomBytes};
    if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0) return kNoLimit;
    std::vector<uint8_t> reply;
    if (Ask(port, reply) != 1 || !reply.empty()) return kFalseReplyTaken;
    const std::string log = testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile());
    if (log.find("reply 4/2: no memory to hold it") == std::string::npos) return kLogSilent;
    if (Ask(port, reply) != 0 || reply != std::vector<uint8_t>{7, 8, 9}) return kNextRequestFailed;
    return kAllWell;
}

// The next connection, or -1 once the child has ended (left to be reaped) or a minute passed.
int AcceptFrom(int listener, pid_t child) {
    for (int waited = 0; waited < 600; ++waited) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 100) == 1) return accept(listener, nullptr, nullptr);
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
            return -1;
    }
    return -1;
}

TEST(NetRequestAllocation, AFalseLengthUnderAMemoryLimitFailsTheRequestAlone) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 2), 0);
    const unsigned short port = BoundPort(listener);
    testsupport::TempDir logs;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(ChildRun(port, logs.Folder()));

    // The device list's bound announced, and bytes sent until the reader gives up.
    const int falsePeer = AcceptFrom(listener, child);
    ASSERT_GE(falsePeer, 0) << "the child never asked";
    std::vector<uint8_t> request(kCtrlHeaderSize);
    EXPECT_EQ(recv(falsePeer, request.data(), request.size(), MSG_WAITALL), static_cast<ssize_t>(request.size()));
    std::vector<uint8_t> bytes = ReplyHeader(kMaxDevListReplyLength);
    size_t sent = 0;
    while (sent < kMostSentBytes && send(falsePeer, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0) {
        sent += bytes.size();
        bytes.assign(kBlockBytes, 0x5A);
    }
    close(falsePeer);

    const int truePeer = AcceptFrom(listener, child);
    if (truePeer >= 0) {
        EXPECT_EQ(recv(truePeer, request.data(), request.size(), MSG_WAITALL), static_cast<ssize_t>(request.size()));
        bytes = ReplyHeader(kCtrlHeaderSize + 3);
        bytes.insert(bytes.end(), {7, 8, 9});
        send(truePeer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        close(truePeer);
    }
    close(listener);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status) << " after " << (sent >> 20)
                                   << " MiB came";
    const int end = WEXITSTATUS(status);
    EXPECT_EQ(end, kAllWell) << (end < kChildEnds ? kChildEndTexts[end] : "the child ended otherwise");
    EXPECT_LT(sent, kMostSentBytes) << "the reader took everything sent";
}

}  // namespace
