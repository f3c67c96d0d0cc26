#pragma once

// The type-14 configuration device behind the transparent-configuration command (2/46). Its parameter texts
// are not known, so it answers only what an operator types on the custom page: a text of its own naming the
// bytes it received. An empty request (what the parameter pages send) is answered Result="0": nothing set.
//
// Request and answer bodies as the type-16 device's (ConfigDevice16.h). Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platsim {

class CConfigDevice14 {
public:
    // The reply text to one request text.
    static std::string Answer(const std::string& request);
    // The answer body of a 2/46 request body; nothing when it is too short.
    std::optional<std::vector<uint8_t>> AnswerBody(std::span<const uint8_t> requestBody);

    // The request texts received so far, oldest first.
    std::vector<std::string> Received() const;

private:
    mutable std::mutex m_lock;  // guards m_received
    std::vector<std::string> m_received;
};

}  // namespace platsim
