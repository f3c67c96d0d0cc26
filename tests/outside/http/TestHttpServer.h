#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

// A scripted answer: its bytes go out piece by piece (with a pause between pieces when asked), then the
// connection closes, or, with bHold, stays open until the server's Release or the client's close.
struct Answer {
    std::vector<std::string> pieces;
    int nPauseMs = 0;
    bool bHold = false;
};

// 200 with a Content-Length head.
Answer Ok(const std::string& body);
// The given status with a Content-Length head.
Answer Status(int nCode, const std::string& body = {});
// 200 with chunked coding, one chunk per entry (and the terminating chunk); with bOnePiece the whole
// answer goes out in one piece together with the head.
Answer Chunked(const std::vector<std::string>& chunks, bool bOnePiece);
// 200 announcing nAnnounced bytes, of which only sent goes out before the connection closes.
Answer CutOff(size_t nAnnounced, const std::string& sent);

// A tiny HTTP/1.1 server on 127.0.0.1 with a kernel-chosen port, answering every request from a table of
// scripted answers keyed by the request target ("/path?query"); unknown targets get 404. One connection
// at a time, one request per connection.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    unsigned short Port() const { return m_port; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;
    void Set(const std::string& target, Answer answer);
    // Request targets received so far, in order.
    std::vector<std::string> Targets() const;
    // Ends every held answer.
    void Release();

private:
    void Serve();
    void Handle(int fd);

    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;

    mutable std::mutex m_lock;  // guards the members below
    std::condition_variable m_released;
    bool m_bReleased = false;
    std::map<std::string, Answer> m_answers;
    std::vector<std::string> m_targets;
};

}  // namespace testhttp
