/*
 * Unpacks the text from a parameter request, hands it to the caller's function and packs the
 * returned text into a zero-filled block of fixed size.
 */
#include "ParamBlock.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Wire.h"

namespace platsim {

namespace {
constexpr size_t kDevIdSize = 32;
constexpr size_t kBlockOffset = kDevIdSize + 4;
constexpr size_t kTextBytes = 1024;
}  // namespace

std::optional<std::vector<uint8_t>> AnswerParamBlock(
    std::span<const uint8_t> requestBody, const std::function<std::optional<std::string>(const std::string&)>& answer) {
    // The whole 1024-byte text area must be present, however short the text: 36 + 4 + 1024 = 1064
    // bytes.
    if (requestBody.size() < kBlockOffset + 4 + kTextBytes) return std::nullopt;
    const int32_t length = static_cast<int32_t>(netcommon::ReadU32(&requestBody[kBlockOffset]));
    // The length word is clamped to the block: -1 gives an empty text, and 5000 gives 1024 bytes.
    const size_t n = std::min<size_t>(length < 0 ? 0 : static_cast<size_t>(length), kTextBytes);
    const auto reply = answer(std::string(reinterpret_cast<const char*>(&requestBody[kBlockOffset + 4]), n));
    if (!reply) return std::nullopt;
    std::vector<uint8_t> body(4 + kTextBytes, 0);
    const size_t replyBytes = std::min(reply->size(), kTextBytes);
    netcommon::WriteU32(body.data(), static_cast<uint32_t>(replyBytes));
    std::memcpy(body.data() + 4, reply->data(), replyBytes);
    return body;
}

}  // namespace platsim
