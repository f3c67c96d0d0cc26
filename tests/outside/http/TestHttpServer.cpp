/*
 * Plays scripted HTTP answers on loopback, so a client can meet whole, chunked, paused, cut-off or
 * held responses. The free functions build an Answer as raw byte pieces, and Set files it under a
 * request target. One server thread accepts a connection, reads the request head, looks up the
 * target and sends the pieces in order. The answers, the received targets and the release flag are
 * shared with the callers under one mutex. Release is lasting: held answers served after it end at
 * once too.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace testhttp {

namespace {

// The status line must fit in 64 bytes, or snprintf cuts off its line end. Each header line in
// extra has to bring its own CRLF.
std::string Head(int code, const char* reason, const std::string& extra) {
    char line[64];
    std::snprintf(line, sizeof(line), "HTTP/1.1 %d %s\r\n", code, reason);
    return std::string(line) + extra + "Connection: close\r\n\r\n";
}

std::string Hex(size_t n) {
    char text[32];
    std::snprintf(text, sizeof(text), "%zx", n);
    return text;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL makes a client that has gone
// away a false result rather than a SIGPIPE.
bool SendAllBytes(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Answer Ok(const std::string& body) {
    return Answer{{Head(200, "OK", "Content-Length: " + std::to_string(body.size()) + "\r\n"), body}, 0, false};
}

Answer Status(int nCode, const std::string& body) {
    return Answer{{Head(nCode, "Status", "Content-Length: " + std::to_string(body.size()) + "\r\n"), body}, 0, false};
}

Answer Chunked(const std::vector<std::string>& chunks, bool bOnePiece) {
    Answer answer;
    answer.pieces.push_back(Head(200, "OK", "Transfer-Encoding: chunked\r\n"));
    // Sizes are in hex, so a 26-byte chunk is headed "1a". An empty entry would come out as "0"
    // and a blank line, which is the terminating chunk itself.
    for (const std::string& chunk : chunks) answer.pieces.push_back(Hex(chunk.size()) + "\r\n" + chunk + "\r\n");
    answer.pieces.push_back("0\r\n\r\n");
    if (bOnePiece) {
        std::string all;
        for (const std::string& piece : answer.pieces) all += piece;
        answer.pieces = {all};
    }
    return answer;
}

Answer CutOff(size_t nAnnounced, const std::string& sent) {
    return Answer{{Head(200, "OK", "Content-Length: " + std::to_string(nAnnounced) + "\r\n"), sent}, 0, false};
}

// Port 0 asks the kernel for a free port. It is read back before the thread starts, so Port() and
// BaseUrl() hold from construction on.
TestHttpServer::TestHttpServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_listen, 16);
    socklen_t length = sizeof(address);
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

// Release comes before the join because a held answer waits on the release flag and does not look
// at m_stop.
TestHttpServer::~TestHttpServer() {
    m_stop = true;
    Release();
    m_thread.join();
    ::close(m_listen);
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

void TestHttpServer::Set(const std::string& target, Answer answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers[target] = std::move(answer);
}

std::vector<std::string> TestHttpServer::Targets() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_targets;
}

void TestHttpServer::Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bReleased = true;
    m_released.notify_all();
}

void TestHttpServer::Serve() {
    while (!m_stop) {
        pollfd pfd{m_listen, POLLIN, 0};
        if (::poll(&pfd, 1, 50) <= 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        Handle(fd);
        ::close(fd);
    }
}

void TestHttpServer::Handle(int fd) {
    std::string request;
    char buffer[1024];
    // Reads up to the blank line that ends the head, at most about 64 KiB, and does not wait for a
    // body. Five seconds of silence drop the connection without recording a target.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 5000) <= 0) return;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the six characters
    // "/a?b=1". A line without two spaces gives an empty target.
    const size_t space1 = request.find(' ');
    const size_t space2 = request.find(' ', space1 + 1);
    const std::string target = space1 == std::string::npos || space2 == std::string::npos
                                   ? ""
                                   : request.substr(space1 + 1, space2 - space1 - 1);
    Answer answer = Status(404, "not found");
    {
        // The answer is copied under the lock and sent after it is released, so a pause or a slow
        // client does not block Set or Targets.
        std::lock_guard<std::mutex> guard(m_lock);
        m_targets.push_back(target);
        auto it = m_answers.find(target);
        if (it != m_answers.end()) answer = it->second;
    }
    for (size_t i = 0; i < answer.pieces.size(); ++i) {
        if (i > 0 && answer.nPauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.nPauseMs));
        if (!SendAllBytes(fd, answer.pieces[i])) return;
    }
    if (!answer.bHold) return;
    // Held open until released, stopped, or closed by the client.
    while (true) {
        {
            std::unique_lock<std::mutex> guard(m_lock);
            if (m_released.wait_for(guard, std::chrono::milliseconds(20), [this] { return m_bReleased; })) return;
        }
        pollfd pfd{fd, POLLIN, 0};
        // The poll does not wait, so each turn takes about 20 ms. Extra bytes from the client are
        // discarded; a recv of 0 or less means it closed or failed.
        if (::poll(&pfd, 1, 0) > 0) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
        }
    }
}

}  // namespace testhttp
