// The command manager and its commands against the simulated platform's user server on loopback, on a
// scaled clock (every interval divided by 20: resend after 500 ms, final time-out 1050 ms after the last send).

#include <arpa/inet.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandResponder.h"
#include "HexDump.h"
#include "IMngCmdMgr.h"
#include "PlatSim.h"
#include "RetryCount.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/Md5.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"
#include "WaitUntil.h"

using namespace netcommon;
using namespace platsim;
using Clock = std::chrono::steady_clock;

namespace {

constexpr DWORD kWaitMs = 15000;  // generous bound for anything the tests wait for
constexpr unsigned kScale = 20;
// The manager times its waits in whole milliseconds of the tick count, so each wait can end
// up to one real millisecond early.
constexpr std::chrono::milliseconds kTickSlack{1};

struct Result {
    int kind = 0;
    int result = 0;
    intptr_t words[6] = {};
    void* command = nullptr;
    std::vector<uint8_t> kept;  // bytes behind a word the test asked for, copied before the release
    Clock::time_point at;
};

bool WaitUntil(const std::function<bool()>& pred) {
    return testsupport::WaitUntil(pred, std::chrono::milliseconds(kWaitMs));
}

// Collects results; releases each message inside the callback (the manager's locks are re-entrant).
class ResultLog {
public:
    static void Callback(CmdResultMsg* msg, void* user) { static_cast<ResultLog*>(user)->Add(msg); }
    void KeepWord(int index, size_t size) {
        m_keepIndex = index;
        m_keepSize = size;
    }
    void Add(CmdResultMsg* msg) {
        Result r;
        r.kind = msg->nKind;
        r.result = msg->nResult;
        std::memcpy(r.words, msg->nWord, sizeof r.words);
        r.command = msg->pCommand;
        if (m_keepSize > 0 && msg->nWord[m_keepIndex] != 0) {
            const auto* p = reinterpret_cast<const uint8_t*>(msg->nWord[m_keepIndex]);
            r.kept.assign(p, p + m_keepSize);
        }
        r.at = Clock::now();
        EXPECT_EQ(LINKARA_MCReleaseMsg(msg), 0);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_results.push_back(std::move(r));
        }
        m_changed.notify_all();
    }
    bool WaitCount(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_results.size() >= count; });
    }
    std::vector<Result> Results() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_results;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Result> m_results;
    int m_keepIndex = 0;
    size_t m_keepSize = 0;
};

class LoginCodes {
public:
    static void Callback(int code, void* user) {
        auto* self = static_cast<LoginCodes*>(user);
        {
            std::lock_guard<std::mutex> lock(self->m_lock);
            self->m_codes.push_back(code);
        }
        self->m_changed.notify_all();
    }
    bool WaitAccepted() {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                  [&] { return std::find(m_codes.begin(), m_codes.end(), 0) != m_codes.end(); });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
};

// The command datagrams of (main, sub) that the user server received.
std::vector<Received> Commands(const std::vector<Received>& records, uint8_t mainType, uint16_t subType) {
    std::vector<Received> out;
    for (const auto& r : records) {
        if (r.listener == "user" && r.bytes.size() >= kCtrlHeaderSize && r.bytes[5] == mainType &&
            ReadU16(&r.bytes[6]) == subType) {
            out.push_back(r);
        }
    }
    return out;
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLogWriter::SetBaseFolder(m_logDir.Folder());
        CLogWriter::ReleaseInstance();
        NetTiming timing = ScaledNetTiming(kScale);
        timing.loginReplyWaitMs = 2000;
        SetNetTiming(timing);
        LINKARA_SetRecntCount(2);
        m_sim = std::make_unique<CPlatSim>();
        ASSERT_TRUE(m_sim->Start({}));
        LINKARA_Initialize(0);
        ASSERT_EQ(LINKARA_MCStartWork(), 0);
        LINKARA_RegLoginMsg(&m_login, &LoginCodes::Callback);
        ASSERT_EQ(LINKARA_LoginDirSvr("127.0.0.1", m_sim->Directory().DirPort(), "", "demo", "demo", 1), 0);
        ASSERT_TRUE(m_login.WaitAccepted());
        m_session = m_sim->Directory().ClientSession();
    }
    void TearDown() override {
        LINKARA_MCStopWork();
        LINKARA_MCRegMsgCB(nullptr, nullptr);
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
        m_sim.reset();
        LINKARA_SetRecntCount(2);
        ResetNetTiming();
        CLogWriter::ReleaseInstance();
        CLogWriter::SetBaseFolder("");
    }
    // Waits until the user server received count datagrams of (main, sub).
    std::vector<Received> WaitCommands(uint8_t mainType, uint16_t subType, size_t count) {
        m_sim->Recorder().WaitFor(
            [&](const std::vector<Received>& records) { return Commands(records, mainType, subType).size() >= count; },
            kWaitMs);
        return Commands(m_sim->Recorder().Snapshot(), mainType, subType);
    }
    static std::vector<uint8_t> BodyOf(const Received& r) {
        return std::vector<uint8_t>(r.bytes.begin() + kCtrlHeaderSize, r.bytes.end());
    }
    static uint16_t SequenceOf(const Received& r) { return ReadU16(&r.bytes[2]); }

    testsupport::TempDir m_logDir;
    std::unique_ptr<CPlatSim> m_sim;
    LoginCodes m_login;
    ResultLog m_results;
    std::string m_session;
};

}  // namespace

TEST_F(CommandTest, SequencesStartAtOneWrapToZeroAndSkipNumbersInUse) {
    linkara::CIMngCmdMgr::GetInstance()->SetLastSequence(0);  // as a manager made just now
    void* held = nullptr;
    ASSERT_EQ(LINKARA_MCReadNetFlowStatistics("dev", &m_results, &ResultLog::Callback, &held), 0);
    ASSERT_TRUE(m_results.WaitCount(1));
    auto sent = WaitCommands(6, 38, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(SequenceOf(sent[0]), 1);
    EXPECT_EQ(ReadText(&sent[0].bytes[12], 32), m_session.substr(0, 32));

    // The held command keeps number 1 in use: after 65535 comes 0 (the 65,536th number), then 2.
    linkara::CIMngCmdMgr::GetInstance()->SetLastSequence(65534);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(LINKARA_MCReadNetFlowStatistics("dev", &m_results, &ResultLog::Callback, nullptr), 0);
    ASSERT_TRUE(m_results.WaitCount(4));
    sent = WaitCommands(6, 38, 4);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(SequenceOf(sent[1]), 65535);
    EXPECT_EQ(SequenceOf(sent[2]), 0);
    EXPECT_EQ(SequenceOf(sent[3]), 2);
    for (const auto& r : m_results.Results()) EXPECT_EQ(r.result, 0);
    EXPECT_EQ(LINKARA_MCReleaseHandle(held), 0);
    EXPECT_EQ(LINKARA_MCStartWork(), 1);  // already running
}

TEST_F(CommandTest, NotLoggedInQueuesNothing) {
    // A login made anew has not logged in (a logout alone keeps the last login's state).
    LINKARA_LogoutDirSvr();
    LINKARA_UnInitialize();
    LINKARA_MCRegMsgCB(&m_results, &ResultLog::Callback);
    void* handle = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(LINKARA_MCSendPtz("dev", 1, 2, 3, 4, &m_results, &ResultLog::Callback), 101);
    EXPECT_EQ(LINKARA_MCGetVideoColor("dev", 1, &m_results, &ResultLog::Callback, &handle), 101);
    EXPECT_EQ(LINKARA_MCSendSMS("dev", 1, "123", "text"), 101);
    EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(linkara::CIMngCmdMgr::GetInstance()->TableSize(), 0u);
    // Past a final time-out nothing has been delivered and nothing sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(21000 / kScale + 300));
    EXPECT_TRUE(m_results.Results().empty());
    EXPECT_TRUE(Commands(m_sim->Recorder().Snapshot(), 2, 9).empty());
}

// A command the stopped manager cannot send is refused at once: no handle, no result, nothing counted as sent
// (a send-once command used to end with 101 without ever reaching the server).
TEST_F(CommandTest, StoppedManagerRefusesCommandsUntilItWorksAgain) {
    LINKARA_MCStopWork();
    void* handle = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(LINKARA_MCChangeUsrPwd("old", "new", &m_results, &ResultLog::Callback, &handle), 1);
    EXPECT_EQ(LINKARA_MCSendPtz("dev", 1, 2, 3, 4, &m_results, &ResultLog::Callback), 1);
    EXPECT_EQ(handle, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(linkara::CIMngCmdMgr::GetInstance()->TableSize(), 0u);

    ASSERT_EQ(LINKARA_MCStartWork(), 0);
    ASSERT_EQ(LINKARA_MCChangeUsrPwd("demo", "demo", &m_results, &ResultLog::Callback, nullptr), 0);
    ASSERT_TRUE(m_results.WaitCount(1));
    EXPECT_EQ(m_results.Results().size(), 1u);
    EXPECT_EQ(m_results.Results()[0].result, 0);  // answered: it reached the server
    EXPECT_EQ(Commands(m_sim->Recorder().Snapshot(), 1, 9).size(), 1u);
    EXPECT_TRUE(Commands(m_sim->Recorder().Snapshot(), 2, 9).empty());
}

TEST_F(CommandTest, Result22OnTheFirstSendIsResentAndTheNextAnswerDelivered) {
    m_sim->Commands().Queue(2, 9, CCommandResponder::Answer::WithResult(22));
    m_sim->Commands().SetDefault(2, 9, CCommandResponder::Answer::WithResult(3));
    const auto start = Clock::now();
    ASSERT_EQ(LINKARA_MCSendPtz("dev", 1, 2, 3, 4, &m_results, &ResultLog::Callback), 0);
    ASSERT_TRUE(m_results.WaitCount(1));
    const auto results = m_results.Results();
    EXPECT_EQ(results[0].kind, 3);
    EXPECT_EQ(results[0].result, 3);
    EXPECT_EQ(results[0].words[1], 1);
    EXPECT_EQ(results[0].words[3], 3);
    EXPECT_GE(results[0].at - start, std::chrono::milliseconds(10000 / kScale) - kTickSlack);
    const auto sent = Commands(m_sim->Recorder().Snapshot(), 2, 9);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(testsupport::BytesEqual(sent[0].bytes, sent[1].bytes));  // the same datagram, same sequence
}

TEST_F(CommandTest, NoAnswerEndsWith101AfterTheRetries) {
    struct Case {
        int retry;
        size_t sends;
        int minMs;
    } cases[] = {{2, 2, (10000 + 21000) / kScale}, {1, 1, 21000 / kScale}};
    m_sim->Commands().SetDefault(2, 52, CCommandResponder::Answer::Dropped());
    size_t delivered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry);
        m_sim->Recorder().Clear();
        LINKARA_SetRecntCount(c.retry);
        const auto start = Clock::now();
        ASSERT_EQ(LINKARA_MCGetVideoColor("dev", 1, &m_results, &ResultLog::Callback, nullptr), 0);
        ASSERT_TRUE(m_results.WaitCount(++delivered));
        const Result r = m_results.Results().back();
        EXPECT_EQ(r.result, 101);
        EXPECT_EQ(r.kind, 28);
        EXPECT_GE(r.at - start, std::chrono::milliseconds(c.minMs) - kTickSlack * c.sends);
        EXPECT_EQ(Commands(m_sim->Recorder().Snapshot(), 2, 52).size(), c.sends);
    }
}

TEST_F(CommandTest, LateAndForgedAnswersAreIgnored) {
    LINKARA_SetRecntCount(1);
    // Late: the answer is sent once the final time-out was delivered, while the handle still holds the command.
    m_sim->Commands().Queue(2, 19, CCommandResponder::Answer::Held());
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_MCReadMotionParam("dev", 2, &m_results, &ResultLog::Callback, &handle), 0);
    ASSERT_TRUE(m_results.WaitCount(1));
    EXPECT_EQ(m_results.Results()[0].result, 101);
    ASSERT_TRUE(WaitUntil([&] { return m_sim->Commands().SendHeld() == 1; }));

    // Forged: a datagram with the right sequence from another port; the server's own answer comes later. The
    // server's answers reach the client's socket after the late one, so the next result shows it was ignored.
    LINKARA_SetRecntCount(2);
    m_sim->Commands().Queue(2, 11, CCommandResponder::Answer::Dropped());
    m_sim->Commands().SetDefault(2, 11, CCommandResponder::Answer::WithResult(0));
    m_results.KeepWord(1, 380);
    ASSERT_EQ(LINKARA_MCReadDevStatus("dev", &m_results, &ResultLog::Callback), 0);
    const auto sent = WaitCommands(2, 11, 1);
    ASSERT_FALSE(sent.empty());
    std::vector<uint8_t> forged(kCtrlHeaderSize + 380, 0xEE);
    CCtrlHeader::Build(forged.data(), 2, 12, static_cast<uint32_t>(forged.size()), nullptr, SequenceOf(sent[0]));
    forged[4] = 9;
    int s = kNoSocket;
    ASSERT_EQ(CreateUdpSocket(&s), 0);
    SendToWithTimeout(s, forged.data(), forged.size(), sent[0].from, 1000);
    CloseSocket(s);
    ASSERT_TRUE(m_results.WaitCount(2));
    const Result r = m_results.Results()[1];
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.kind, 5);
    EXPECT_TRUE(testsupport::BytesEqual(r.kept, CCommandResponder::DefaultBody(2, 11, {})));
    EXPECT_EQ(Commands(m_sim->Recorder().Snapshot(), 2, 11).size(), 2u);
    EXPECT_EQ(m_results.Results().size(), 2u);
    EXPECT_EQ(LINKARA_MCReleaseHandle(handle), 0);
}

TEST_F(CommandTest, AnswersOfTheExtendedFormsAreAccepted) {
    LINKARA_MCRegMsgCB(&m_results, &ResultLog::Callback);
    for (auto [mainType, subType] : {std::pair{2, 62}, {2, 64}, {6, 27}, {6, 29}}) {
        m_sim->Commands().SetDefault(static_cast<uint8_t>(mainType), static_cast<uint16_t>(subType),
                                     CCommandResponder::Answer::WithResult(5));
    }
    std::vector<uint8_t> info(36, 0);
    ASSERT_EQ(LINKARA_MCSendSMSEx("dev", 1, "555", "hello"), 0);
    ASSERT_EQ(LINKARA_MCSendTextEx("dev", "hello", nullptr, nullptr), 0);
    ASSERT_EQ(LINKARA_MCClearNetFlowStatistics("dev", &m_results, &ResultLog::Callback, nullptr), 0);
    ASSERT_EQ(LINKARA_MCAddMapMarkerInfo(info.data(), &m_results, &ResultLog::Callback, nullptr), 0);
    const auto start = Clock::now();
    ASSERT_TRUE(m_results.WaitCount(4));
    std::vector<int> kinds;
    for (const auto& r : m_results.Results()) {
        EXPECT_EQ(r.result, 5);
        EXPECT_LT(r.at - start, std::chrono::milliseconds(kWaitMs));
        kinds.push_back(r.kind);
    }
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 13, 19}));
    // Each went out once: answered, not timed out.
    EXPECT_EQ(Commands(m_sim->Recorder().Snapshot(), 2, 62).size(), 1u);
}

TEST_F(CommandTest, BodiesOnTheWire) {
    LINKARA_MCRegMsgCB(&m_results, &ResultLog::Callback);
    const std::string longId(40, 'v');
    ASSERT_EQ(LINKARA_MCSendSMS(longId.c_str(), 7, "13800000000", "hi"), 0);
    ASSERT_EQ(LINKARA_MCSendCtrl("dev", 2, "admin", "pass"), 0);
    std::vector<uint8_t> data(300, 0x5A);
    ASSERT_EQ(LINKARA_MCTransparentPortData("dev", 1, data.data(), 300, &m_results, &ResultLog::Callback, nullptr), 0);
    ASSERT_EQ(LINKARA_MCSendTextMoreEx("dev", std::string(2000, 't').c_str(), &m_results, &ResultLog::Callback), 0);
    ASSERT_TRUE(m_results.WaitCount(4));

    const auto sms = BodyOf(WaitCommands(2, 3, 1).at(0));
    ASSERT_EQ(sms.size(), 216u);
    EXPECT_EQ(ReadU32(&sms[0]), 0u);
    EXPECT_EQ(ReadText(&sms[4], 32), std::string(31, 'v'));
    EXPECT_EQ(sms[35], 0);

    const auto ctrl = BodyOf(WaitCommands(2, 7, 1).at(0));
    ASSERT_EQ(ctrl.size(), 548u);
    std::string digest = PasswordDigest("pass");
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ReadText(&ctrl[292], 256), digest);

    const auto port = BodyOf(WaitCommands(2, 36, 1).at(0));
    ASSERT_EQ(port.size(), 296u);
    EXPECT_EQ(ReadU32(&port[292]), 256u);

    EXPECT_EQ(BodyOf(WaitCommands(2, 68, 1).at(0)).size(), 1068u);
}

TEST_F(CommandTest, TransparentConfigKeepsAnAnswerOfExactly1028Bytes) {
    ParamBuf request{};
    request.nLength = 5;
    std::memcpy(request.szParam, "a=1;b", 5);
    m_results.KeepWord(0, 1028);
    ASSERT_EQ(LINKARA_MCTransparentConfig("dev", 3, &request, &m_results, &ResultLog::Callback, nullptr), 0);
    m_sim->Commands().Queue(2, 46, CCommandResponder::Answer::WithBody(std::vector<uint8_t>(1029, 1)));
    ASSERT_EQ(LINKARA_MCTransparentConfig("dev", 3, &request, &m_results, &ResultLog::Callback, nullptr), 0);
    ASSERT_TRUE(m_results.WaitCount(2));
    std::vector<uint8_t> echoed(1028, 0);
    WriteU32(echoed.data(), 5);
    std::memcpy(&echoed[4], "a=1;b", 5);
    for (const auto& r : m_results.Results()) {
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.kind, 25);
    }
    // One was answered with the 1028-byte echo (kept), the other with 1029 bytes (not kept).
    const auto results = m_results.Results();
    const bool firstKept = results[0].kept == echoed;
    EXPECT_TRUE(firstKept || results[1].kept == echoed);
    EXPECT_TRUE(testsupport::BytesEqual(firstKept ? results[1].kept : results[0].kept, std::vector<uint8_t>(1028, 0)));
}

std::atomic<int> g_nullUserResults{0};
void NullUserCallback(CmdResultMsg* msg, void* user) {
    EXPECT_EQ(user, nullptr);
    g_nullUserResults++;
    LINKARA_MCReleaseMsg(msg);
}

TEST_F(CommandTest, ReferencesKeepCommandsUntilReleased) {
    auto* manager = linkara::CIMngCmdMgr::GetInstance();
    // A per-command callback with a null user pointer still gets its result; the handle keeps the command
    // in the table after the message was released, until the handle is given back.
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_MCAdjustNetFlowStatistics("dev", 9, nullptr, &NullUserCallback, &handle), 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(WaitUntil([] { return g_nullUserResults.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * 500 / kScale));  // several sweeps
    EXPECT_EQ(manager->TableSize(), 1u);
    EXPECT_EQ(LINKARA_MCReleaseHandle(handle), 0);
    EXPECT_TRUE(WaitUntil([&] { return manager->TableSize() == 0; }));

    // Without any callback the result is dropped and the command destroyed.
    ASSERT_EQ(LINKARA_MCDelMapMarker(4, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(WaitUntil([&] { return Commands(m_sim->Recorder().Snapshot(), 6, 23).size() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return manager->TableSize() == 0; }));

    // A handle given back before the answer sends the result to the registered callback.
    LINKARA_MCRegMsgCB(&m_results, &ResultLog::Callback);
    m_sim->Commands().Queue(6, 19, CCommandResponder::Answer::Held());
    std::vector<uint8_t> marker(672, 1);
    ASSERT_EQ(LINKARA_MCAddMapMarker(marker.data(), nullptr, &NullUserCallback, &handle), 0);
    EXPECT_EQ(LINKARA_MCReleaseHandle(handle), 0);
    ASSERT_TRUE(WaitUntil([&] { return m_sim->Commands().SendHeld() == 1; }));
    ASSERT_TRUE(m_results.WaitCount(1));
    EXPECT_EQ(m_results.Results()[0].kind, 16);
    EXPECT_GE(m_results.Results()[0].words[1], 1000);  // the id of the server's answer
    EXPECT_EQ(g_nullUserResults.load(), 1);
    EXPECT_TRUE(WaitUntil([&] { return manager->TableSize() == 0; }));

    // A handle outliving the manager's stop still frees its command when it is given back.
    ASSERT_EQ(LINKARA_MCReadMotionParam("dev", 1, nullptr, &NullUserCallback, &handle), 0);
    ASSERT_TRUE(WaitUntil([] { return g_nullUserResults.load() == 2; }));
    EXPECT_EQ(LINKARA_MCStopWork(), 0);
    EXPECT_EQ(manager->TableSize(), 0u);
    EXPECT_EQ(LINKARA_MCReleaseHandle(handle), 0);
    EXPECT_EQ(LINKARA_MCStartWork(), 0);
}

// The platform keeps each device's pan-tilt-zoom commands as they arrived (channel, code, speed, parameter).
TEST_F(CommandTest, PtzCommandsAreKeptPerDevice) {
    ASSERT_EQ(LINKARA_MCSendPtz("dev", 1, 2, 127, 0, &m_results, &ResultLog::Callback), 0);
    ASSERT_EQ(LINKARA_MCSendPtz("dev", 1, 19, 127, 0, &m_results, &ResultLog::Callback), 0);
    ASSERT_EQ(LINKARA_MCSendPtz("other", 0, 21, 60, 5, &m_results, &ResultLog::Callback), 0);
    ASSERT_TRUE(m_results.WaitCount(3));
    EXPECT_EQ(m_sim->PtzLog().CommandsOf("dev"),
              (std::vector<platsim::PtzCommand>{{"dev", 1, 2, 127, 0}, {"dev", 1, 19, 127, 0}}));
    EXPECT_EQ(m_sim->PtzLog().CommandsOf("other"), (std::vector<platsim::PtzCommand>{{"other", 0, 21, 60, 5}}));
}
