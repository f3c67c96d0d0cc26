/*
 * A small HTTP server that gathers bytes per connection, records each complete request and answers
 * it from a registered page or with one set response. The listener calls OnTcp, which collects
 * text until CompleteRequest finds a whole request. For a GET it then looks for an exact page and
 * after that for a prefix page; anything else gets the response of SetResponse. One mutex guards
 * the settings, the pages, the partial texts and the recorded requests. Page and guard functions
 * run with it held, so they must not call back into the responder.
 */
#include "HttpResponder.h"

#include <cstdlib>

namespace platsim {

namespace {

// The length of the first complete request in text, or 0 while it is incomplete.
size_t CompleteRequest(const std::string& text) {
    const size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) return 0;
    size_t length = 0;
    const size_t at = text.find("Content-Length:");
    // Only a header before the blank line counts, not the same text in a body. The 15 is the
    // length of the header name with its colon, and strtoul skips the space after it.
    if (at != std::string::npos && at < end) length = std::strtoul(text.c_str() + at + 15, nullptr, 10);
    // With the blank line found at 40 and a body of 5 bytes the request is 49 bytes long.
    const size_t total = end + 4 + length;
    return text.size() >= total ? total : 0;
}

// The path and query of a GET request line; nothing for any other request.
bool SplitGet(const std::string& request, std::string* path, std::string* query) {
    // For "GET /a?x=1 HTTP/1.1" the path becomes "/a" and the query "x=1". On false both outputs
    // are left as they were.
    if (request.rfind("GET ", 0) != 0) return false;
    const size_t end = request.find(' ', 4);
    if (end == std::string::npos) return false;
    std::string target = request.substr(4, end - 4);
    // An absolute-form target ("http://host:port/path?query") names the same path.
    if (target.rfind("http://", 0) == 0) {
        const size_t slash = target.find('/', 7);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    const size_t mark = target.find('?');
    *path = target.substr(0, mark);
    *query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    return true;
}

}  // namespace

CHttpResponder::CHttpResponder(CRecorder* recorder)
    : m_listener("http", recorder), m_response(MakeResponse(200, "OK", "ok")) {}

CHttpResponder::~CHttpResponder() {
    // Stops the listener before the members that its callback uses are destroyed.
    Stop();
}

bool CHttpResponder::Start(unsigned short port) {
    return m_listener.Start(port, [this](int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
        OnTcp(connection, event, bytes);
    });
}

void CHttpResponder::Stop() {
    m_listener.Stop();
}

void CHttpResponder::SetResponse(std::string response, Mode mode) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Takes effect for requests completed from now on; OnTcp copies response and mode together
    // under the same lock, so they always match.
    m_response = std::move(response);
    m_mode = mode;
}

std::string CHttpResponder::MakeResponse(int status, const std::string& reason, const std::string& content) {
    // The length counts bytes, not characters, as HTTP requires.
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
}

void CHttpResponder::SetPage(const std::string& path, Page page, std::string contentType) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The empty guard leaves the page open to every query. A page set earlier on this path is
    // replaced together with its guard.
    m_pages[path] = {std::move(page), std::move(contentType), {}};
}

void CHttpResponder::SetGuardedPage(const std::string& path, Page page, Guard guard) {
    std::lock_guard<std::mutex> lock(m_lock);
    // OnTcp asks the guard with the query before it calls the page; a refusal answers 403 and the
    // page does not run.
    m_pages[path] = {std::move(page), "text/html; charset=utf-8", std::move(guard)};
}

void CHttpResponder::SetPagePrefix(const std::string& prefix, PrefixPage page, std::string contentType) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_prefixPages[prefix] = {std::move(page), std::move(contentType)};
}

std::vector<std::string> CHttpResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

// Call with m_lock held, and use the iterator only while it is held. Prefixes are tried in the
// map's sorted order and the first match wins, so of "/a" and "/a/b" the path "/a/b/c" gets "/a".
std::map<std::string, CHttpResponder::ServedPrefix>::const_iterator CHttpResponder::FindPrefix(
    const std::string& path) const {
    for (auto it = m_prefixPages.begin(); it != m_prefixPages.end(); ++it) {
        if (path.rfind(it->first, 0) == 0) return it;
    }
    return m_prefixPages.end();
}

void CHttpResponder::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    std::string response;
    Mode mode;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (event != CTcpListener::Event::kData) {
            // Drops an unfinished request, so its text cannot be put in front of what a later
            // connection with the same number sends.
            m_partial.erase(connection);
            return;
        }
        std::string& partial = m_partial[connection];
        partial.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const size_t length = CompleteRequest(partial);
        // Nothing is recorded or answered until the rest arrives; the text waits in m_partial.
        if (length == 0) return;
        const std::string request = partial.substr(0, length);
        // Recorded before the answer is chosen, so refused, unanswered and non-GET requests are
        // kept too.
        m_requests.push_back(request);
        partial.erase(0, length);
        // The starting choice, replaced below when a page matches.
        response = m_response;
        mode = m_mode;
        std::string path, query;
        if (SplitGet(request, &path, &query)) {
            const auto page = m_pages.find(path);
            if (page != m_pages.end() && page->second.guard && !page->second.guard(query)) {
                response = MakeResponse(403, "Forbidden", "forbidden");
                mode = Mode::kAnswer;
            } else if (page != m_pages.end()) {
                const std::string content = page->second.page(query);
                response = "HTTP/1.1 200 OK\r\nContent-Type: " + page->second.contentType +
                           "\r\nContent-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
                // A matching page is answered even when SetResponse has chosen another mode.
                mode = Mode::kAnswer;
            } else if (auto prefix = FindPrefix(path); prefix != m_prefixPages.end()) {
                // An empty optional means the prefix has nothing under this path and becomes a
                // 404; an empty string is a valid page of length 0.
                const std::optional<std::string> content = prefix->second.page(path, query);
                response = content
                               ? "HTTP/1.1 200 OK\r\nContent-Type: " + prefix->second.contentType +
                                     "\r\nContent-Length: " + std::to_string(content->size()) + "\r\n\r\n" + *content
                               : MakeResponse(404, "Not Found", "");
                mode = Mode::kAnswer;
            }
        }
    }
    // Leaves the connection open with no answer, so the client goes on waiting.
    if (mode == Mode::kSilent) return;
    if (mode == Mode::kAnswer) {
        // Sent after the lock is released, so a send that takes time does not hold up SetResponse
        // or Requests.
        m_listener.Send(connection,
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(response.data()), response.size()));
    }
    // Reached in each mode but the silent one: after the answer, or without one, which the client
    // sees as a connection closed early.
    m_listener.CloseConnection(connection);
}

}  // namespace platsim
