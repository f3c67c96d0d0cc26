// HTTP commands against platsim's HTTP responder on loopback, on a scaled clock (connect and send 500 ms,
// silence 1500 ms). The user server is set directly to the responder's port.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HttpResponder.h"
#include "Recorder.h"
#include "TempDir.h"
#include "linkara/linkara.h"
#include "netcommon/LogWriter.h"
#include "netcommon/NetSocket.h"
#include "netcommon/NetTiming.h"

using namespace netcommon;
using namespace platsim;

namespace {

// Each test gives the responder a canned answer, drives one command through the exported C calls
// (open, set callback, start, close), then checks what the callback reported and, in some tests,
// the raw request text the responder received. Results arrive by callback, so the tests block on a
// condition variable until enough have come, and the responder's own recorder serves the same
// purpose for requests. This limit bounds those waits: they end as soon as their condition holds,
// so only a failing test spends the full 15 seconds.
constexpr DWORD kHttpWaitMs = 15000;

// Collects what the callback reports. The library gets its raw address as user pointer, so an
// instance has to outlive the callbacks of its handle.
class Outcomes {
public:
    struct Outcome {
        int msg;
        // Empty when the callback got a null pointer, which keeps "no content" distinct from
        // content of zero length.
        std::optional<std::string> content;
    };
    static void Callback(int msg, const char* content, void* user) {
        auto* self = static_cast<Outcomes*>(user);
        {
            std::lock_guard<std::mutex> lock(self->m_lock);
            // The text is copied during the callback, so later checks don't depend on how long the
            // library keeps its buffer.
            self->m_outcomes.push_back({msg, content != nullptr ? std::optional<std::string>(content) : std::nullopt});
        }
        self->m_changed.notify_all();
    }
    bool WaitCount(size_t count) {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate is tested before sleeping, so an outcome that came before this call still
        // counts. Having more than count also passes; callers check the exact number themselves.
        return m_changed.wait_for(lock, std::chrono::milliseconds(kHttpWaitMs),
                                  [&] { return m_outcomes.size() >= count; });
    }
    std::vector<Outcome> All() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_outcomes;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Outcome> m_outcomes;
};

class HttpCmdTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLogWriter::SetBaseFolder(m_logDir.Folder());
        CLogWriter::ReleaseInstance();
        SetNetTiming(ScaledNetTiming(20));
        // The count covers all tries, the first included: with 2, a server that never answers sees
        // two connections, not three.
        LINKARA_SetRecntCount(2);
        ASSERT_TRUE(m_http.Start());
        // The port is read from the responder, so this has to follow its start.
        LINKARA_SetUserSvrInfo("127.0.0.1", m_http.Port());
    }
    void TearDown() override {
        LINKARA_UnInitialize();
        m_http.Stop();
        ResetNetTiming();
        CLogWriter::ReleaseInstance();
        CLogWriter::SetBaseFolder("");
    }
    // Opens, runs and closes one command; returns its outcomes.
    std::vector<Outcomes::Outcome> Run(const char* query, const char* body, size_t expected = 1) {
        void* handle = nullptr;
        EXPECT_EQ(LINKARA_MNOpenNormalCmd(&handle, "id", query, body), 0);
        Outcomes outcomes;
        // Registered before the start, so even an immediate outcome is caught.
        EXPECT_EQ(LINKARA_MNSetNormalCmdCB(handle, &outcomes, &Outcomes::Callback), 0);
        EXPECT_EQ(LINKARA_MNStartNormalCmd(handle), 0);
        // A timeout is recorded without leaving the function, so the handle is still closed while
        // outcomes exists.
        EXPECT_TRUE(outcomes.WaitCount(expected));
        EXPECT_EQ(LINKARA_MNCloseNormalCmd(handle), 0);
        // Read after the close, so a surplus outcome reported up to then shows up in the callers'
        // size checks.
        return outcomes.All();
    }

    testsupport::TempDir m_logDir;
    CRecorder m_recorder;
    // Declared after the recorder whose address it takes, so it is destroyed first and never
    // outlives it.
    CHttpResponder m_http{&m_recorder};
};

}  // namespace

TEST_F(HttpCmdTest, GetRequestAndOkAnswer) {
    m_http.SetResponse(CHttpResponder::MakeResponse(200, "OK", "hello"));
    // A null body makes the command a GET; the next test passes one and gets a POST.
    const auto outcomes = Run("a=1", nullptr);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].msg, 0);
    EXPECT_EQ(outcomes[0].content, std::optional<std::string>("hello"));
    const auto requests = m_http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The comparison stops where the date begins, since its value changes with each run. The space
    // before the line break is part of the expected request.
    const std::string first = "GET /2/74?a=1 HTTP/1.1 \r\nDate: ";
    EXPECT_EQ(requests[0].substr(0, first.size()), first);
    EXPECT_NE(requests[0].find(" GMT\r\nConnection:Keep-Alive\r\nVersion: Halvex6.14.0.1 20130731\r\n\r\n"),
              std::string::npos);
}

TEST_F(HttpCmdTest, PostCarriesItsBody) {
    Run("q=2", "{\"x\":1}");
    const auto requests = m_http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, 23), "POST /2/74?q=2 HTTP/1.1");
    EXPECT_NE(requests[0].find("Content-Length: 7\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].substr(requests[0].size() - 7), "{\"x\":1}");
}

TEST_F(HttpCmdTest, StatusesComeFromTheStatusLine) {
    // A non-200 status gives 1 and still hands over the body. The 500 case carries "200 OK" as its
    // body to show that only the status line decides, and an answer not beginning as HTTP gives 6
    // with no content.
    struct Case {
        std::string response;
        int msg;
        std::optional<std::string> content;
    } cases[] = {
        {CHttpResponder::MakeResponse(404, "Not Found", "gone"), 1, "gone"},
        {CHttpResponder::MakeResponse(500, "Error", "200 OK"), 1, "200 OK"},
        {"SOMETHING 200 OK\r\n\r\n", 6, std::nullopt},
        // Longer than one read and than the 1460 bytes of old: held whole.
        {CHttpResponder::MakeResponse(200, "OK", std::string(5000, 'z')), 0, std::string(5000, 'z')},
    };
    for (const auto& c : cases) {
        m_http.SetResponse(c.response);
        const auto outcomes = Run("", nullptr);
        ASSERT_EQ(outcomes.size(), 1u);
        // Only 30 characters label a failure, which keeps the 5000-byte case readable.
        EXPECT_EQ(outcomes[0].msg, c.msg) << c.response.substr(0, 30);
        EXPECT_EQ(outcomes[0].content, c.content) << c.response.substr(0, 30);
    }
}

TEST_F(HttpCmdTest, FailedTriesAreRepeatedUpToTheRetryCount) {
    // The server closes without answering: two connections, then 110 once.
    m_http.SetResponse("", CHttpResponder::Mode::kClose);
    auto outcomes = Run("a=1", nullptr);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].msg, 110);
    EXPECT_FALSE(outcomes[0].content);
    EXPECT_EQ(m_http.Requests().size(), 2u);

    // No server: 101 once.
    const unsigned short port = m_http.Port();
    m_http.Stop();
    // The port was saved before the stop, so the command now connects where the responder no
    // longer listens.
    LINKARA_SetUserSvrInfo("127.0.0.1", port);
    outcomes = Run("a=1", nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].msg, 101);
}

TEST_F(HttpCmdTest, StartStopAndRestart) {
    // An unanswered request keeps the command in flight, so the second start and the stop both
    // meet a running thread.
    m_http.SetResponse("", CHttpResponder::Mode::kSilent);
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_MNOpenNormalCmd(&handle, "id", "a=1", nullptr), 0);
    Outcomes outcomes;
    LINKARA_MNSetNormalCmdCB(handle, &outcomes, &Outcomes::Callback);
    ASSERT_EQ(LINKARA_MNStartNormalCmd(handle), 0);
    EXPECT_EQ(LINKARA_MNStartNormalCmd(handle), 1);  // a thread is held
    // Waiting for the request to arrive makes sure the first try is really spent before the stop.
    ASSERT_TRUE(m_recorder.WaitFor([](const std::vector<Received>& r) { return !r.empty(); }, kHttpWaitMs));
    // Stopped in flight: nothing is reported, now or later.
    EXPECT_EQ(LINKARA_MNStopNormalCmd(handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(outcomes.All().empty());

    // Started again with its tries used up (one per start, two in all), it reports 1 at once without a try.
    m_http.SetResponse(CHttpResponder::MakeResponse(200, "OK", "x"));
    LINKARA_MNSetNormalCmdCB(handle, &outcomes, &Outcomes::Callback);
    ASSERT_EQ(LINKARA_MNStartNormalCmd(handle), 0);
    ASSERT_TRUE(outcomes.WaitCount(1));
    LINKARA_MNStopNormalCmd(handle);
    LINKARA_MNSetNormalCmdCB(handle, &outcomes, &Outcomes::Callback);
    ASSERT_EQ(LINKARA_MNStartNormalCmd(handle), 0);
    // Both restarts report into the same collector, so the third start's outcome is the second
    // entry: start one spent a try on silence, start two spent the last on the 200 answer.
    ASSERT_TRUE(outcomes.WaitCount(2));
    const auto all = outcomes.All();
    EXPECT_EQ(all[1].msg, 1);
    EXPECT_FALSE(all[1].content);
    EXPECT_EQ(LINKARA_MNCloseNormalCmd(handle), 0);
    // Null handles are refused with 1.
    EXPECT_EQ(LINKARA_MNCloseNormalCmd(nullptr), 1);
    EXPECT_EQ(LINKARA_MNStartNormalCmd(nullptr), 1);
    EXPECT_EQ(LINKARA_MNSetNormalCmdCB(nullptr, nullptr, nullptr), 1);
}
