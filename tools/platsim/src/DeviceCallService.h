#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platsim {

// The outside call service that connects a device with a telephone: GET /devicecall.aspx?account=..&devId=..
// &phone=.. on the web port, answered with {"ErrorCode":"<code>"}. The code is set per telephone number by
// tests ("0" for numbers not set); the body can also be set whole, and the answer delayed.
class CDeviceCallService {
public:
    static constexpr const char* kPath = "/devicecall.aspx";

    // The ErrorCode text for a telephone number (decoded); the whole body when raw is set.
    void SetAnswer(const std::string& phone, const std::string& code, bool raw = false);
    void SetDelayMs(DWORD nDelayMs);
    // Answers one query (the page function; runs on the web server's thread).
    std::string Answer(const std::string& query);
    // The queries received, as sent.
    std::vector<std::string> Queries() const;

    // A percent-encoded query value, decoded.
    static std::string Decode(const std::string& value);

private:
    mutable std::mutex m_lock;  // guards everything below
    std::map<std::string, std::pair<std::string, bool>> m_answers;
    DWORD m_nDelayMs = 0;
    std::vector<std::string> m_queries;
};

}  // namespace platsim
