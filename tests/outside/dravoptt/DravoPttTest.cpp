// The push-to-talk control against a push-to-talk server of the test's own on loopback: an event callback that
// logs in again or destroys the control returns, and no event of the old session follows.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "MustReturn.h"
#include "dravoptt/dravoptt.h"

namespace {

using namespace std::chrono_literals;

// Gives the waits of both tests one 15 s limit; the result says whether the condition came true,
// so callers must assert on it.
bool WaitUntil(const std::function<bool()>& condition) {
    return testsupport::WaitUntil(condition, 15s);
}

// Answers every login line with two events in one block, then keeps the connection open until it ends.
class CPttServer {
public:
    // Binds to port 0, so the kernel picks a free port and getsockname reads it back. If a step
    // fails, m_port stays 0 and no thread starts, which the tests check through Port(). The thread
    // starts last, once the listener is ready.
    CPttServer() {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    // Joins before touching m_clients, because until then the server thread may still be changing
    // it. The thread sees m_stop within one 20 ms poll.
    ~CPttServer() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        for (int fd : m_clients) close(fd);
        close(m_listener);
    }
    int Port() const { return m_port; }
    int Logins() const { return m_logins.load(); }

private:
    void Run() {
        while (!m_stop) {
            // Index 0 is the listener and the clients follow. The list is a copy, so erasing from
            // m_clients in the loop below does not disturb it, and a client accepted in this pass
            // is first read in the next one.
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (int fd : m_clients) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) m_clients.push_back(fd);
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buffer[512];
                const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {  // the client ended the session
                    close(fds[i].fd);
                    std::erase(m_clients, fds[i].fd);
                    continue;
                }
                if (std::string(buffer, static_cast<size_t>(n)).rfind("LOGIN\t", 0) != 0) continue;
                // The login count doubles as the session number in the event arguments, so a test
                // can tell the sessions apart: the second login yields "1:2" and "2:2".
                const int session = ++m_logins;
                const std::string events =
                    "EVENT\t1\t" + std::to_string(session) + "\nEVENT\t2\t" + std::to_string(session) + "\n";
                // One send carries both events, so event 2 can already be with the client while
                // its callback for event 1 runs. MSG_NOSIGNAL turns a closed peer into an error
                // instead of a SIGPIPE.
                send(fds[i].fd, events.data(), events.size(), MSG_NOSIGNAL);
            }
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_logins{0};
    std::vector<int> m_clients;  // the server thread's own
    std::thread m_thread;
};

// Passed to the control as its user pointer, so it must outlive the callbacks. The mutex guards
// seen; the atomics are read without it.
struct Events {
    DRAVOPTT_HANDLE control = nullptr;
    int port = 0;
    std::function<void(Events&)> onFirst;  // what the first event 1 does
    std::mutex lock;
    std::vector<std::string> seen;  // "<id>:<arguments>"
    std::atomic<int> returned{0};   // callbacks that have done all they do
    std::atomic<bool> acted{false};

    // Records, then acts, then counts. The lock is dropped before onFirst runs, so an event
    // arriving during that action can still be recorded.
    static void OnEvent(int nEventId, const char* pszArguments, void* pUser) {
        auto* self = static_cast<Events*>(pUser);
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->seen.push_back(std::to_string(nEventId) + ":" + pszArguments);
        }
        // The exchange lets only one event 1 act; the event 1 of the second session therefore does
        // not log in again.
        if (nEventId == 1 && !self->acted.exchange(true)) self->onFirst(*self);
        ++self->returned;
    }
    std::vector<std::string> Seen() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }
};

int Login(DRAVOPTT_HANDLE control, int port) {
    return DravoPtt_Dispatch14(control, "127.0.0.1", port, "dev", "pw", "alias", "group");
}

TEST(DravoPtt, AnEventCallbackLogsInAgainAndTheOldSessionSendsNothingMore) {
    CPttServer server;
    ASSERT_NE(server.Port(), 0);
    Events events;
    // Starts at -1 so that a callback that never ran is not taken for a login that returned 0.
    std::atomic<int> relogin{-1};
    events.onFirst = [&relogin](Events& e) { relogin = Login(e.control, e.port); };
    events.port = server.Port();
    events.control = DravoPtt_Create(DRAVOPTT_CLASS_ID, &Events::OnEvent, &events);
    ASSERT_NE(events.control, nullptr);
    ASSERT_EQ(Login(events.control, server.Port()), 0);
    // Three callbacks are due: 1:1, whose action logs in again, then 1:2 and 2:2. The event 2:1
    // was sent along with 1:1 and must be dropped.
    ASSERT_TRUE(WaitUntil([&] { return events.returned.load() >= 3; }));
    EXPECT_EQ(relogin.load(), 0);
    std::this_thread::sleep_for(100ms);  // anything more of the first session would have come
    EXPECT_EQ(events.Seen(), (std::vector<std::string>{"1:1", "1:2", "2:2"}));
    EXPECT_EQ(server.Logins(), 2);
    testsupport::MustReturn("DravoPtt_Destroy", [&] { DravoPtt_Destroy(events.control); });
}

TEST(DravoPtt, AnEventCallbackDestroysTheControl) {
    CPttServer server;
    ASSERT_NE(server.Port(), 0);
    Events events;
    events.onFirst = [](Events& e) { DravoPtt_Destroy(e.control); };
    events.control = DravoPtt_Create(DRAVOPTT_CLASS_ID, &Events::OnEvent, &events);
    ASSERT_NE(events.control, nullptr);
    ASSERT_EQ(Login(events.control, server.Port()), 0);
    // The count rises only after onFirst returns, so this also proves that DravoPtt_Destroy came
    // back inside the callback.
    ASSERT_TRUE(WaitUntil([&] { return events.returned.load() >= 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events.Seen(), std::vector<std::string>{"1:1"});
}

}  // namespace
