/*
 * Answers call requests with a canned result looked up by telephone number. Tests set answers and
 * a delay from their own thread while the web server's thread runs Answer, so both sides share the
 * state under one lock.
 */
#include "DeviceCallService.h"

#include <chrono>
#include <thread>

#include "WebClientPages.h"

namespace platsim {

void CDeviceCallService::SetAnswer(const std::string& phone, const std::string& code, bool raw) {
    std::lock_guard guard(m_lock);
    m_answers[phone] = {code, raw};
}

void CDeviceCallService::SetDelayMs(DWORD nDelayMs) {
    std::lock_guard guard(m_lock);
    m_nDelayMs = nDelayMs;
}

std::string CDeviceCallService::Answer(const std::string& query) {
    DWORD delayMs = 0;
    std::string body = "{\"ErrorCode\":\"0\"}";
    {
        std::lock_guard guard(m_lock);
        m_queries.push_back(query);
        delayMs = m_nDelayMs;
        const auto it = m_answers.find(Decode(QueryValue(query, "phone")));
        if (it != m_answers.end())
            body = it->second.second ? it->second.first : "{\"ErrorCode\":\"" + it->second.first + "\"}";
    }
    // The wait happens outside the lock, so setters and Queries are not held up, and the query is
    // already listed while its answer is pending.
    if (delayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return body;
}

std::vector<std::string> CDeviceCallService::Queries() const {
    std::lock_guard guard(m_lock);
    return m_queries;
}

std::string CDeviceCallService::Decode(const std::string& value) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // An escape needs two hex digits after the percent sign: "%41" becomes 4 * 16 + 1 = 65,
        // the letter A, while "%4" or "%zz" is kept as it stands.
        if (value[i] == '%' && i + 2 < value.size() && hex(value[i + 1]) >= 0 && hex(value[i + 2]) >= 0) {
            out += static_cast<char>(hex(value[i + 1]) * 16 + hex(value[i + 2]));
            i += 2;
        } else {
            out += value[i] == '+' ? ' ' : value[i];
        }
    }
    return out;
}

}  // namespace platsim
