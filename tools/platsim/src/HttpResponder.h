#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Recorder.h"
#include "TcpListener.h"

namespace platsim {

// The user server's HTTP side for the HTTP commands (GET or POST /2/74?...) and the platform's web pages:
// reads each request until its header block (and a POST's Content-Length bytes) arrived, then answers a GET of
// a page path with that page, anything else with the response text set for it, and closes the connection (or
// keeps silent, or closes without an answer). Listens on its own TCP port of 127.0.0.1 ("http" in the
// recorder).
class CHttpResponder {
public:
    enum class Mode { kAnswer, kSilent, kClose };

    explicit CHttpResponder(CRecorder* recorder);
    ~CHttpResponder();

    bool Start(unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_listener.Port(); }

    // The response text sent to every request (default: 200 with the content "ok").
    void SetResponse(std::string response, Mode mode = Mode::kAnswer);
    // A response with a status line, a Content-Length and the content.
    static std::string MakeResponse(int status, const std::string& reason, const std::string& content);
    // A page served to GET requests of this path ("/download.html"); the function gets the query text (the
    // part after '?', possibly empty) and returns the content (HTML unless another type is given).
    using Page = std::function<std::string(const std::string& query)>;
    void SetPage(const std::string& path, Page page, std::string contentType = "text/html; charset=utf-8");
    // Pages below a path prefix ("/tiles/"): the function gets the whole path and the query and returns the
    // content, or nothing for a 404 answer.
    using PrefixPage = std::function<std::optional<std::string>(const std::string& path, const std::string& query)>;
    void SetPagePrefix(const std::string& prefix, PrefixPage page, std::string contentType);
    // The complete requests received so far.
    std::vector<std::string> Requests() const;

private:
    void OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes);

    CTcpListener m_listener;
    mutable std::mutex m_lock;  // guards everything below
    std::map<int, std::string> m_partial;
    std::vector<std::string> m_requests;
    std::string m_response;
    Mode m_mode = Mode::kAnswer;
    struct Served {
        Page page;
        std::string contentType;
    };
    std::map<std::string, Served> m_pages;
    struct ServedPrefix {
        PrefixPage page;
        std::string contentType;
    };
    std::map<std::string, ServedPrefix> m_prefixPages;

    // Caller holds m_lock.
    std::map<std::string, ServedPrefix>::const_iterator FindPrefix(const std::string& path) const;
};

}  // namespace platsim
