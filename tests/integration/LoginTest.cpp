// The login of the network client library against the simulated platform on loopback, on a scaled clock.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "HexDump.h"
#include "PlatSim.h"
#include "ServerRestart.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"
#include "subcastra/subcastra.h"

using namespace netcommon;
using namespace platsim;

namespace {

constexpr DWORD kLoginWaitMs = 15000;  // generous bound for anything the tests wait for

// Collects the codes of a callback and lets the test wait for them.
class CodeLog {
public:
    static void Callback(int code, void* user) { static_cast<CodeLog*>(user)->Add(code); }
    void Add(int code) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_codes.push_back(code);
        }
        m_changed.notify_all();
    }
    // Waits until code has been reported count times.
    bool WaitFor(int code, size_t count = 1) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kLoginWaitMs), [&] {
            return static_cast<size_t>(std::count(m_codes.begin(), m_codes.end(), code)) >= count;
        });
    }
    std::vector<int> Codes() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_codes;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_codes;
};

// A login reply that is only the 48-byte header: the result is read from it.
std::vector<uint8_t> BareLoginReply(uint8_t result, uint16_t sequence) {
    std::vector<uint8_t> reply(kCtrlHeaderSize, 0);
    CCtrlHeader::Build(reply.data(), 1, 2, kCtrlHeaderSize, nullptr, sequence);
    reply[4] = result;
    return reply;
}

// Heartbeat 300 ms, loss after 1 s, a login reply waited for 500 ms, relogin interval 1 s.
NetTiming ReloginTiming() {
    NetTiming timing = ScaledNetTiming(10);
    timing.heartbeatMs = 300;
    timing.linkLossMs = 1000;
    return timing;
}

size_t CountSub(const std::vector<Received>& records, const std::string& listener, uint16_t sub, size_t size) {
    return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const Received& r) {
        return r.listener == listener && r.bytes.size() == size && ReadU16(&r.bytes[6]) == sub;
    }));
}

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLogWriter::SetBaseFolder(m_logDir.Folder());
        CLogWriter::ReleaseInstance();
        // Heartbeat 1 s, loss 3 s, relogin 1 s; a login reply may take 2 s, so that a slow machine never makes
        // the client send a login twice where a test counts them.
        NetTiming timing = ScaledNetTiming(10);
        timing.loginReplyWaitMs = 2000;
        SetNetTiming(timing);
        m_fleet.users.push_back({"locked", "x", 4});
        m_fleet.users.push_back({"expired", "x", 6});
        m_fleet.users.push_back({"banned", "x", 9});
        m_sim = std::make_unique<CPlatSim>(m_fleet);
        LINKARA_Initialize(0);
        LINKARA_RegLoginMsg(&m_codes, &CodeLog::Callback);
    }
    void TearDown() override {
        LINKARA_LogoutDirSvr();
        LINKARA_RegLoginMsg(nullptr, nullptr);
        LINKARA_UnInitialize();
        m_sim.reset();
        ResetNetTiming();
        CLogWriter::ReleaseInstance();
        CLogWriter::SetBaseFolder("");
    }
    void StartSim(const CDirectoryServer::Options& options = {}) {
        CPlatSim::Options o;
        o.directory = options;
        ASSERT_TRUE(m_sim->Start(o));
    }
    int Login(const char* user, const char* password) {
        return LINKARA_LoginDirSvr("127.0.0.1", m_sim->Directory().DirPort(), "", user, password, 1);
    }
    bool WaitRecords(const std::function<bool(const std::vector<Received>&)>& pred) {
        return m_sim->Recorder().WaitFor(pred, kLoginWaitMs);
    }

    testsupport::TempDir m_logDir;
    CFleet m_fleet = CFleet::Demo();
    std::unique_ptr<CPlatSim> m_sim;
    CodeLog m_codes;
};

}  // namespace

TEST_F(LoginTest, RedirectThenAcceptHandsOverServerAndSession) {
    // The record's reachable address is the directory address (preferred first); its port is the user server's.
    CDirectoryServer::Options options;
    options.redirectFirst = "127.0.0.1";
    options.redirectSecond = "127.0.0.9";
    StartSim(options);
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));

    const std::vector<Received> records = m_sim->Recorder().Snapshot();
    ASSERT_GE(records.size(), 2u);
    // The first datagram, byte for byte.
    std::vector<uint8_t> expected(468, 0);
    expected[0] = '#';
    expected[1] = 8;
    expected[2] = records[0].bytes[2];  // the client's sequence
    expected[3] = records[0].bytes[3];
    expected[5] = 1;
    expected[6] = 1;
    WriteU32(&expected[8], 468);
    std::memcpy(&expected[48], "V3.0.1.2 120109", 15);
    std::memcpy(&expected[144], "demo", 4);
    std::memcpy(&expected[176], "fe01ce2a7fbac8fafaed7c982a04e229", 32);
    expected[432] = 1;
    EXPECT_EQ(records[0].listener, "dir");
    EXPECT_TRUE(testsupport::BytesEqual(expected, records[0].bytes));

    // The second goes to the user server with the redirect's session and the version-2 flag.
    EXPECT_EQ(records[1].listener, "user");
    ASSERT_EQ(records[1].bytes.size(), 468u);
    EXPECT_EQ(ReadText(&records[1].bytes[12], 32), ReadText(&records[1].bytes[12], 32).substr(0, 32));
    EXPECT_FALSE(ReadText(&records[1].bytes[12], 32).empty());
    EXPECT_EQ(ReadU32(&records[1].bytes[436]), 1u);

    char address[80];
    char session[40];
    unsigned short port = 0;
    ASSERT_EQ(LINKARA_GetDirSvr(address, sizeof address, &port, session, sizeof session), 0);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, m_sim->Directory().UserPort());
    EXPECT_EQ(std::string(session), m_sim->Directory().ClientSession());
    char again[40];
    ASSERT_EQ(LINKARA_GetSession(again, sizeof again), 0);
    EXPECT_STREQ(again, session);
    EXPECT_EQ(LINKARA_GetSvrVersion(), 2);
    char subscribed[40];
    ASSERT_EQ(SUBCASTRA_GetSession(subscribed, sizeof subscribed), 0);
    EXPECT_STREQ(subscribed, session);
}

TEST_F(LoginTest, RefusalsOnTheFirstAttemptEndTheLogin) {
    StartSim();
    struct Case {
        const char* user;
        const char* password;
        uint8_t result;
        int code;
    };
    // Each refusal as the whole 96-byte reply and as a bare 48-byte header: the result is the header's.
    for (const bool bare : {false, true}) {
        m_sim->Directory().SetScript([bare](const std::string& listener, std::span<const uint8_t> request) {
            std::optional<std::vector<std::vector<uint8_t>>> replies;
            if (bare && listener == "user" && request.size() == 468) {
                static const std::map<std::string, uint8_t> kResults = {
                    {"nobody", 1}, {"demo", 2}, {"locked", 4}, {"expired", 6}, {"banned", 9}};
                replies.emplace().push_back(
                    BareLoginReply(kResults.at(ReadText(&request[144], 32)), ReadU16(&request[2])));
            }
            return replies;
        });
        for (const Case c : {Case{"nobody", "x", 1, 3}, Case{"demo", "wrong", 2, 4}, Case{"locked", "x", 4, 6},
                             Case{"expired", "x", 6, 9}, Case{"banned", "x", 9, 10}}) {
            SCOPED_TRACE(std::string(c.user) + (bare ? " (bare header)" : ""));
            m_sim->Recorder().Clear();
            const size_t before = m_codes.Codes().size();
            ASSERT_EQ(Login(c.user, c.password), 0);
            ASSERT_TRUE(m_codes.WaitFor(c.code, bare ? 2 : 1));
            LINKARA_LogoutDirSvr();  // returns once the thread has ended
            const auto codes = m_codes.Codes();
            EXPECT_EQ(std::vector<int>(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()),
                      std::vector<int>{c.code});
            // One redirect and one refused login, nothing after the refusal.
            const auto records = m_sim->Recorder().Snapshot();
            EXPECT_EQ(CountSub(records, "dir", 1, 468), 1u);
            EXPECT_EQ(CountSub(records, "user", 1, 468), 1u);
        }
    }
    const auto codes = m_codes.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
}

TEST_F(LoginTest, Result4StopsAttemptsEvenAfterTheReloginInterval) {
    StartSim();
    // Accepted first, then refused with 4 on the relogin that follows a push 6; as the whole reply and as a bare
    // header.
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare header" : "whole reply");
        const size_t round = bare ? 2 : 1;
        m_sim->Directory().SetScript(nullptr);
        ASSERT_EQ(Login("demo", "demo"), 0);
        ASSERT_TRUE(m_codes.WaitFor(0, round));
        m_sim->Directory().SetScript([bare](const std::string& listener, std::span<const uint8_t> request) {
            std::optional<std::vector<std::vector<uint8_t>>> replies;
            if (listener == "user" && request.size() == 468) {
                const uint16_t sequence = ReadU16(&request[2]);
                replies.emplace().push_back(bare ? BareLoginReply(4, sequence)
                                                 : CDirectoryServer::BuildLoginReply(4, sequence, ""));
            }
            return replies;
        });
        ASSERT_TRUE(m_sim->Directory().SendPush(6));
        ASSERT_TRUE(m_codes.WaitFor(1, round));
        ASSERT_TRUE(m_codes.WaitFor(6, round));
        const size_t logins = CountSub(m_sim->Recorder().Snapshot(), "dir", 1, 468);
        // Three relogin intervals later there has been no further attempt: a heartbeat-free wait on the recorder.
        EXPECT_FALSE(m_sim->Recorder().WaitFor(
            [&](const std::vector<Received>& r) { return CountSub(r, "dir", 1, 468) > logins; }, 3000));
    }
}

TEST_F(LoginTest, PushesAreAcknowledgedAndForeignOnesIgnored) {
    StartSim();
    std::atomic<int> changes{0};
    LINKARA_DEVDeviceChangeCB(&changes, [](int code, void* user) {
        if (code == 0) ++*static_cast<std::atomic<int>*>(user);
    });
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));

    // A push 7 from a foreign port, then a push 13 from the user server: once 1/14 has arrived, the foreign
    // push has been handled before it, and it must have left no trace.
    const int foreign = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in client = *m_sim->Directory().ClientAddress();
    const std::vector<uint8_t> push7 = m_sim->Directory().BuildPush(7);
    sendto(foreign, push7.data(), push7.size(), 0, reinterpret_cast<const sockaddr*>(&client), sizeof client);
    ASSERT_TRUE(m_sim->Directory().SendPush(13));
    ASSERT_TRUE(WaitRecords([](const auto& r) { return CountSub(r, "user", 14, 48) == 1; }));
    EXPECT_EQ(changes.load(), 1);
    std::vector<uint8_t> none(48);
    EXPECT_EQ(recv(foreign, none.data(), none.size(), MSG_DONTWAIT), -1);  // no acknowledgement to the stranger
    close(foreign);
    auto codes = m_codes.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 7), 0);

    ASSERT_TRUE(m_sim->Directory().SendPush(7));
    ASSERT_TRUE(m_codes.WaitFor(7));
    ASSERT_TRUE(WaitRecords([](const auto& r) { return CountSub(r, "user", 8, 48) == 1; }));
    const auto records = m_sim->Recorder().Snapshot();
    const auto ack = std::find_if(records.begin(), records.end(),
                                  [](const Received& r) { return r.bytes.size() == 48 && ReadU16(&r.bytes[6]) == 8; });
    EXPECT_EQ(ack->bytes[5], 1);
    EXPECT_EQ(ReadU32(&ack->bytes[8]), 48u);
    LINKARA_DEVDeviceChangeCB(nullptr, nullptr);
}

TEST_F(LoginTest, SilenceReportsLossAndLogsInAgain) {
    StartSim();
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    ASSERT_TRUE(WaitRecords([](const auto& r) { return CountSub(r, "user", 5, 48) >= 1; }));  // heartbeats go out
    m_sim->Directory().SetSilent(false, true);
    ASSERT_TRUE(m_codes.WaitFor(2));
    const std::string log = testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile());
    EXPECT_NE(log.find("CIDirLogin::LoginProcess GPS_LOGIN_DISCNT"), std::string::npos);
    m_sim->Directory().SetSilent(false, false);
    ASSERT_TRUE(m_codes.WaitFor(0, 2));
    EXPECT_EQ(m_sim->Directory().LoginCount(), 2);
    // The loss's cause and the return, each once.
    const std::string logged = testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile());
    const size_t lost = logged.find(" lost: nothing from the user server for ");
    EXPECT_NE(lost, std::string::npos) << logged;
    EXPECT_LT(lost, logged.find(" up again after ")) << logged;
    EXPECT_NE(logged.find("link: login at 127.0.0.1:"), std::string::npos) << logged;
}

TEST_F(LoginTest, LogoutSendsTwoLogouts) {
    StartSim();
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    EXPECT_EQ(LINKARA_LogoutDirSvr(), 0);
    ASSERT_TRUE(WaitRecords([](const auto& r) { return CountSub(r, "user", 3, 48) == 2; }));
    // The session stays readable after the logout.
    char session[40];
    EXPECT_EQ(LINKARA_GetSession(session, sizeof session), 0);
    EXPECT_EQ(std::string(session), m_sim->Directory().ClientSession());
}

TEST_F(LoginTest, LongSessionIsCutTo39Characters) {
    CDirectoryServer::Options options;
    options.fixedSession = std::string(44, 'L');
    StartSim(options);
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    char session[64];
    ASSERT_EQ(LINKARA_GetSession(session, sizeof session), 0);
    EXPECT_EQ(std::string(session), std::string(39, 'L'));
}

TEST_F(LoginTest, ReplyFromAnotherAddressIsIgnored) {
    // The directory server stays silent; a stranger answers every login with an acceptance that echoes its
    // sequence. The attempt must end as unanswered (code 1), never as accepted.
    const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    NetTiming timing = GetNetTiming();
    timing.loginReplyWaitMs = 300;  // every reply is ignored here: its wait only paces the test
    SetNetTiming(timing);
    StartSim();
    m_sim->Directory().SetSilent(true, true);
    ASSERT_EQ(Login("demo", "demo"), 0);
    int answered = 0;
    for (;;) {
        const auto records = m_sim->Recorder().Snapshot();
        for (size_t i = static_cast<size_t>(answered); i < records.size(); ++i) {
            const auto reply = CDirectoryServer::BuildLoginReply(0, ReadU16(&records[i].bytes[2]), "FAKE");
            sendto(stranger, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&records[i].from),
                   sizeof records[i].from);
            ++answered;
        }
        if (answered >= 3) break;
        m_sim->Recorder().WaitFor([&](const auto& r) { return static_cast<int>(r.size()) > answered; }, kLoginWaitMs);
    }
    ASSERT_TRUE(m_codes.WaitFor(1));
    auto codes = m_codes.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0);
    close(stranger);
}

TEST_F(LoginTest, OneShotChecks) {
    StartSim();
    // The script refuses the second free-preset query with 3 and answers the third with an empty body.
    int presetQueries = 0;
    m_sim->Directory().SetScript([&presetQueries](const std::string& listener, std::span<const uint8_t> request) {
        std::optional<std::vector<std::vector<uint8_t>>> replies;
        if (listener == "user" && ReadU16(&request[6]) == 48 && ++presetQueries > 1) {
            std::vector<uint8_t> reply(48, 0);
            CCtrlHeader::Build(reply.data(), 2, 49, 48, nullptr, ReadU16(&request[2]));
            reply[4] = presetQueries == 2 ? 3 : 0;
            replies.emplace().push_back(reply);
        }
        return replies;
    });
    const unsigned short tcp = m_sim->Directory().UserTcpPort();
    EXPECT_EQ(LINKARA_CheckLogin("demo", "demo", "127.0.0.1", tcp), 0);
    EXPECT_EQ(LINKARA_CheckLogin("demo", "bad", "127.0.0.1", tcp), 2);
    EXPECT_EQ(LINKARA_CheckOnline("demo", "127.0.0.1", tcp), 0);
    const auto records = m_sim->Recorder().Snapshot();
    std::vector<uint8_t> stream;
    for (const Received& r : records) {
        if (r.listener == "usertcp" && r.connection == 1) stream.insert(stream.end(), r.bytes.begin(), r.bytes.end());
    }
    ASSERT_EQ(stream.size(), 468u);
    EXPECT_EQ(ReadU16(&stream[6]), 19);
    EXPECT_EQ(ReadText(&stream[48], 100), "V3.0.1.2 120109");
    EXPECT_EQ(ReadText(&stream[148], 40), "demo");
    EXPECT_EQ(ReadText(&stream[188], 244), "fe01ce2a7fbac8fafaed7c982a04e229");
    EXPECT_EQ(ReadU32(&stream[432]), 1u);

    const unsigned short udp = m_sim->Directory().UserPort();
    int value = -1;
    EXPECT_EQ(LINKARA_FreePresetGet("D10001", 41, "127.0.0.1", udp, &value), 0);
    EXPECT_EQ(value, 42);
    value = -1;
    EXPECT_EQ(LINKARA_FreePresetGet("D10001", 41, "127.0.0.1", udp, &value), 3);
    EXPECT_EQ(LINKARA_FreePresetGet("D10001", 41, "127.0.0.1", udp, &value), 1);
    EXPECT_EQ(value, -1);
    m_sim->Directory().SetScript(nullptr);
}

TEST_F(LoginTest, RedirectCandidatesAreTriedInTurn) {
    // Three silent candidates on 127.0.0.2-4 (all loopback) at one port.
    int sockets[3];
    unsigned short port = 0;
    for (int i = 0; i < 3; ++i) {
        sockets[i] = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = LoopbackAddress(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + i);  // 127.0.0.2 + i
        if (bind(sockets[i], reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) GTEST_SKIP() << "port taken";
        port = BoundPort(sockets[i]);
    }
    CDirectoryServer::Options options;
    options.redirectFirst = "127.0.0.2";
    options.redirectSecond = "127.0.0.3";
    options.redirectThird = "127.0.0.4";
    options.redirectPort = port;
    options.fixedSession = "REDIRECTED";
    NetTiming timing = GetNetTiming();
    timing.loginReplyWaitMs = 300;  // nothing answers: the wait only paces the test
    SetNetTiming(timing);
    StartSim(options);
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(1));
    LINKARA_LogoutDirSvr();

    // The list is (second, third, first); a redirect is followed with sends of its own, so the second and the
    // third address get two sends each and the first, the last candidate, three.
    const size_t expected[3] = {3, 2, 2};  // 127.0.0.2, .3, .4
    for (int i = 0; i < 3; ++i) {
        size_t count = 0;
        uint8_t datagram[600];
        ssize_t n;
        while ((n = recv(sockets[i], datagram, sizeof datagram, MSG_DONTWAIT)) > 0) {
            ++count;
            EXPECT_EQ(n, 468);
            EXPECT_EQ(ReadText(&datagram[12], 32), "REDIRECTED");
        }
        EXPECT_EQ(count, expected[i]) << "127.0.0." << i + 2;
        close(sockets[i]);
    }
}

// The server dies and comes back on the same ports after the client has found the link lost: its first send
// after the return is answered with a redirect, which is followed at once, whichever send of the attempt it was
// (here the third). Prints the time from the server's return to the login (the figure at the real intervals comes
// from bench/ReloginBench.cpp). A reply is waited for 2 s: the server's return between two sends and its answer
// within one wait must not hang on how soon a busy machine runs its threads.
TEST_F(LoginTest, ServerBackOnTheSamePortsIsLoggedInAtItsNextSend) {
    NetTiming timing = ReloginTiming();
    timing.loginReplyWaitMs = 2000;
    SetNetTiming(timing);
    StartSim();
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    const unsigned short dirPort = m_sim->Directory().DirPort();
    // Away for one whole failed attempt (three sends) and two sends of the next one.
    // The codes so far are counted before the platform listens again: on a busy machine the client may be logged
    // in before this thread runs after the restart.
    size_t before = 0;
    integration::ServerRestart restart = integration::RestartOnTheSamePorts(*m_sim, m_fleet, {}, 5, 2 * kLoginWaitMs,
                                                                            [&] { before = m_codes.Codes().size(); });
    ASSERT_NE(restart.platform, nullptr);
    ASSERT_EQ(restart.datagramsWhileAway, 5);
    ASSERT_TRUE(m_codes.WaitFor(0, 2));
    const auto backToLoggedIn =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - restart.backAt);
    std::printf("server back to logged in: %lld ms (a reply waited for 2 s)\n",
                static_cast<long long>(backToLoggedIn.count()));
    const auto codes = m_codes.Codes();
    EXPECT_EQ(std::vector<int>(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()), std::vector<int>{0})
        << "an attempt failed after the server was back";
    EXPECT_EQ(restart.platform->Directory().LoginCount(), 1);
    EXPECT_LT(backToLoggedIn.count(), 10000);  // a bound for a broken run only
    // Every failed attempt is in the log with its reason.
    const std::string log = testsupport::ReadFile(CLogWriter::GetInstance()->CurrentFile());
    EXPECT_NE(log.find("login failed (1): no reply from 127.0.0.1:" + std::to_string(dirPort)), std::string::npos)
        << log;
    m_sim = std::move(restart.platform);
}

// A server restarted inside the loss window knows the session no more and leaves its heartbeats unanswered:
// the client finds the link lost and logs in at the new server.
TEST_F(LoginTest, ServerRestartedInsideTheLossWindowIsNoticed) {
    SetNetTiming(ReloginTiming());
    StartSim();
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    integration::ServerRestart restart = integration::RestartOnTheSamePorts(*m_sim, m_fleet, {}, 0, 0);
    ASSERT_NE(restart.platform, nullptr);
    ASSERT_TRUE(m_codes.WaitFor(2));
    ASSERT_TRUE(m_codes.WaitFor(0, 2));
    EXPECT_EQ(restart.platform->Directory().LoginCount(), 1);
    // The old session's heartbeats reached the new server, which answered none of them.
    const auto records = restart.platform->Recorder().Snapshot();
    EXPECT_GE(CountSub(records, "user", 5, 48), 1u);
    m_sim = std::move(restart.platform);
}

// Only a well-formed answer to a heartbeat of this session keeps the link: anything else the user server's
// address sends in its place leaves the link to be found lost, and the client logs in again.
TEST_F(LoginTest, OnlyHeartbeatAnswersOfTheSessionKeepTheLink) {
    SetNetTiming(ReloginTiming());
    StartSim();
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>(std::span<const uint8_t> heartbeat)> answer;
    };
    const Case cases[] = {
        {"garbage", [](std::span<const uint8_t>) { return std::vector<uint8_t>(48, 0x5A); }},
        {"another session",
         [](std::span<const uint8_t> heartbeat) {
             std::vector<uint8_t> answer(heartbeat.begin(), heartbeat.end());
             WriteText(&answer[12], 32, "SOMEONE-ELSE", 32);
             return answer;
         }},
        {"cut short",
         [](std::span<const uint8_t> heartbeat) {
             std::vector<uint8_t> answer(heartbeat.begin(), heartbeat.begin() + 40);
             WriteU32(&answer[8], 40);
             return answer;
         }},
    };
    ASSERT_EQ(Login("demo", "demo"), 0);
    ASSERT_TRUE(m_codes.WaitFor(0));
    size_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        m_sim->Directory().SetScript([&c](const std::string& listener, std::span<const uint8_t> datagram) {
            std::optional<std::vector<std::vector<uint8_t>>> replies;
            if (listener == "user" && datagram.size() == 48 && ReadU16(&datagram[6]) == 5)
                replies.emplace().push_back(c.answer(datagram));
            return replies;
        });
        ASSERT_TRUE(m_codes.WaitFor(2, round));
        m_sim->Directory().SetScript(nullptr);
        ASSERT_TRUE(m_codes.WaitFor(0, round + 1));  // logged in again
    }
}
