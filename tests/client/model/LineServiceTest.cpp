// Bus lines against the bus-line HTTP library itself: the program's holder loads the built library from the
// program folder, and a small HTTP service on 127.0.0.1 answers the station requests.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QFileInfo>

#include "FleetTextTestSupport.h"
#include "foundation/FileUtil.h"
#include "foundation/PluginHttpEntity.h"
#include "model/LineStore.h"

using namespace model;
using namespace modeltest;

namespace {

// Answers every GET with the stations of the line named in its query ("A-B" has two), then closes.
class StationServer {
public:
    // The order matters: the socket is bound and listening and the port is known before the thread
    // starts, so a client that takes BaseUrl right after construction can connect even if Serve
    // has not polled yet.
    StationServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // chosen by the kernel
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        // bind leaves addr as it was, with port 0, so the port the kernel picked has to be read
        // back from the socket.
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Serve wakes from its poll at least every 20 ms, so the join returns soon when no client is
    // being answered. The socket is closed only after the join, because Serve still uses the
    // descriptor until then.
    ~StationServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    // Returns a copy taken under the lock, since the server thread may append while the test
    // reads.
    std::vector<std::string> Paths() {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[2048];
            // The request head may come in several pieces, so bytes are gathered until the blank
            // line. A client that sends nothing for 5 seconds, or closes, ends the loop with what
            // has arrived.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 5000) <= 0) break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // For "GET /line/stations?name=A-B HTTP/1.1" the first space is at 3, so start is 4
            // and the path runs up to the next space. With no space at all, npos + 1 wraps to 0
            // and the whole text is taken.
            const size_t start = request.find(' ') + 1;
            const std::string path = request.substr(start, request.find(' ', start) - start);
            {
                // The path is stored before the reply is sent, so a client that has its answer
                // will find its path in Paths.
                std::lock_guard lock(m_mutex);
                m_paths.push_back(path);
            }
            const std::string body =
                path.find("name=A-B") != std::string::npos ? "113.5,22.25,First\n113.75,22.5,Second\n" : "";
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::thread m_thread;
};

}  // namespace

class LineServiceTest : public FleetTextTest {};

// UpdateLine alone sets the loading going, so the library must be loaded and given the base
// address before the first line enters the store.
TEST_F(LineServiceTest, StationsOfTheNamedLineArriveThroughTheLibrary) {
    if (!QFileInfo::exists(GetAppDir() + "webquill.so")) GTEST_SKIP() << "webquill.so is not built beside the tests";
    StationServer server;
    ASSERT_EQ(g_PluginHttpEntity.LoadFromProgramFolder(), 0);
    ASSERT_TRUE(g_PluginHttpEntity.IsLoaded());
    ASSERT_EQ(g_PluginHttpEntity.GetInitializeEntry()(server.BaseUrl().c_str()), 0);

    CLineStore store;
    LineRecord ab{};
    WriteText(ab, kLineFirstText, 64, "A");
    WriteText(ab, kLineSecondText, 64, "B");
    LineRecord cd{};
    WriteText(cd, kLineFirstText, 64, "C");
    WriteText(cd, kLineSecondText, 64, "D");
    ASSERT_EQ(store.UpdateLine(ab), 1);
    ASSERT_EQ(store.UpdateLine(cd), 1);
    CLineInfo* lineAB = store.FindLine("A", "B");
    CLineInfo* lineCD = store.FindLine("C", "D");
    lineAB->WaitLoaded();
    lineCD->WaitLoaded();

    EXPECT_TRUE(lineAB->IsLoaded());
    QString a, b;
    lineAB->BuildCoordinateLists(a, b);
    // The first list takes the second number of each station: "113.5,22.25" and "113.75,22.5" give
    // 22.25 and 22.5 here, and 113.5 and 113.75 in the other list.
    EXPECT_EQ(a, "22.25000000,22.50000000");
    EXPECT_EQ(b, "113.50000000,113.75000000");
    EXPECT_FALSE(lineCD->IsLoaded());  // answered without stations: stays not loaded
    EXPECT_EQ(lineCD->GetStationCount(), 0u);
    const std::vector<std::string> paths = server.Paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/line/stations?name=A-B"), paths.end());

    // The lines load through the library's functions, so they are destroyed before the library is
    // unloaded.
    store.Clear();
    g_PluginHttpEntity.Unload();
}
