#include "ConfigDevice14.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Wire.h"

namespace platsim {

namespace {
constexpr size_t kDevIdSize = 32;
constexpr size_t kBlockOffset = kDevIdSize + 4;
constexpr size_t kTextBytes = 1024;
}  // namespace

std::string CConfigDevice14::Answer(const std::string& request) {
    if (request.empty()) return "<Parameter><Result=\"0\"></Parameter>";
    return "VKT-14 received " + std::to_string(request.size()) + " bytes: " + request;
}

std::optional<std::vector<uint8_t>> CConfigDevice14::AnswerBody(std::span<const uint8_t> requestBody) {
    if (requestBody.size() < kBlockOffset + 4 + kTextBytes) return std::nullopt;
    const int32_t length = static_cast<int32_t>(netcommon::ReadU32(&requestBody[kBlockOffset]));
    const size_t n = std::min<size_t>(length < 0 ? 0 : static_cast<size_t>(length), kTextBytes);
    const std::string request(reinterpret_cast<const char*>(&requestBody[kBlockOffset + 4]), n);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back(request);
    }
    const std::string reply = Answer(request);
    std::vector<uint8_t> body(4 + kTextBytes, 0);
    const size_t replyBytes = std::min(reply.size(), kTextBytes);
    netcommon::WriteU32(body.data(), static_cast<uint32_t>(replyBytes));
    std::memcpy(body.data() + 4, reply.data(), replyBytes);
    return body;
}

std::vector<std::string> CConfigDevice14::Received() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

}  // namespace platsim
