/*
 * Cuts TCP byte streams into tab-separated request lines, records each line and sends one event
 * line back for it. The listener's callback leads to OnTcp, which gathers bytes per connection
 * until a newline comes, then builds answer and record under m_lock. Readers copy the record or
 * wait on m_changed.
 */
#include "PushToTalkServer.h"

#include <chrono>

namespace platsim {

namespace {

constexpr size_t kMaxLineBytes = 4096;

// The result has at least one field, even for an empty line, so callers may read fields[0]. A
// trailing tab adds an empty field: "A\t" gives "A" and "".
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string Join(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
    return line;
}

}  // namespace

CPushToTalkServer::CPushToTalkServer(CRecorder* recorder) : m_listener("ptt", recorder) {}

CPushToTalkServer::~CPushToTalkServer() {
    // The callback captures this, so the listener stops before the members it uses are destroyed.
    Stop();
}

bool CPushToTalkServer::Start(unsigned short port) {
    return m_listener.Start(port, [this](int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
        OnTcp(connection, event, bytes);
    });
}

void CPushToTalkServer::Stop() {
    m_listener.Stop();
}

std::vector<std::string> CPushToTalkServer::Messages() const {
    std::lock_guard guard(m_lock);
    return m_messages;
}

bool CPushToTalkServer::WaitMessages(size_t n, DWORD nTimeoutMs) const {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(nTimeoutMs), [&] { return m_messages.size() >= n; });
}

std::string CPushToTalkServer::Answer(const std::string& request) {
    const std::vector<std::string> fields = Split(request);
    static const std::map<std::string, int> kEvents = {
        {"LOGIN", 1}, {"REGISTER", 2}, {"ONAIR", 3}, {"JOIN", 4}, {"LEAVE", 5}};
    const auto it = kEvents.find(fields[0]);
    if (it == kEvents.end()) return "EVENT\t9\t" + fields[0];
    // The last field is echoed: "JOIN\t7" gives "EVENT\t4\t7", and "JOIN" alone gives
    // "EVENT\t4\t".
    return "EVENT\t" + std::to_string(it->second) + "\t" + (fields.size() > 1 ? fields.back() : std::string());
}

void CPushToTalkServer::OnTcp(int connection, CTcpListener::Event event, std::span<const uint8_t> bytes) {
    std::vector<std::string> answers;
    {
        std::lock_guard guard(m_lock);
        if (event == CTcpListener::Event::kClosed) {
            m_partial.erase(connection);
            return;
        }
        std::string& pending = m_partial[connection];
        pending.append(bytes.begin(), bytes.end());
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            answers.push_back(Answer(line) + "\n");
            std::vector<std::string> fields = Split(line);
            // The password is not kept in the record.
            if (fields[0] == "LOGIN" && fields.size() > 2) fields[2] = "*";
            m_messages.push_back(Join(fields));
        }
        // What remains here has no newline; dropping it when too long bounds the memory a
        // connection can take.
        if (pending.size() > kMaxLineBytes) pending.clear();
    }
    // Notifying and sending happen after the lock is released, so a slow peer does not hold up
    // readers. The request is recorded first, so a client that has its answer finds it in
    // Messages().
    m_changed.notify_all();
    for (const std::string& answer : answers)
        m_listener.Send(connection, std::span(reinterpret_cast<const uint8_t*>(answer.data()), answer.size()));
}

}  // namespace platsim
