#pragma once

// The body of the transparent-configuration command (2/46) that the configuration devices answer:
// request: device IDNO (32 bytes) | type (4) | parameter block (4-byte length + 1024 bytes of text);
// answer: the reply's parameter block (1028 bytes).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platsim {

// The answer body to requestBody, the reply text made by answer from the request text; nothing when the body
// is too short or answer gives nothing. A reply longer than the block is cut to it.
std::optional<std::vector<uint8_t>> AnswerParamBlock(
    std::span<const uint8_t> requestBody, const std::function<std::optional<std::string>(const std::string&)>& answer);

}  // namespace platsim
