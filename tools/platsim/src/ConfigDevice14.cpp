/*
 * Logs each parameter text handed over by AnswerParamBlock and answers by echoing it, with the log
 * kept under m_lock.
 */
#include "ConfigDevice14.h"

#include "ParamBlock.h"

namespace platsim {

std::string CConfigDevice14::Answer(const std::string& request) {
    if (request.empty()) return "<Parameter><Result=\"0\"></Parameter>";
    // "abc" gives "VKT-14 received 3 bytes: abc"; the size counts bytes, so a UTF-8 character may
    // count several times.
    return "VKT-14 received " + std::to_string(request.size()) + " bytes: " + request;
}

std::optional<std::vector<uint8_t>> CConfigDevice14::AnswerBody(std::span<const uint8_t> requestBody) {
    return AnswerParamBlock(requestBody, [this](const std::string& request) -> std::optional<std::string> {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back(request);
        return Answer(request);
    });
}

std::vector<std::string> CConfigDevice14::Received() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

}  // namespace platsim
