#pragma once

// Small text helpers of the RTSP session: Base64 of the stream key, the end of a response's headers and the
// value of one header. They read only inside the bounds they are given.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace streamora {

// Standard Base64 (RFC 4648 alphabet, '=' filling).
std::string Base64Encode(const uint8_t* pData, size_t nLength);
// Decodes standard Base64, ignoring white space; nullopt on any other character outside the alphabet.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// Length up to and including the first empty line (CR LF CR LF); 0 when there is none yet.
size_t FindHeadersEnd(std::string_view text);

// The value of the first header line whose name matches (case-insensitive, followed by ':'), with leading
// spaces and tabs skipped; it ends at CR or LF. Only the headers (text up to the empty line) are searched.
std::optional<std::string_view> FindHeaderValue(std::string_view headers, std::string_view name);

// The status code of a first line "RTSP/<version> <code> ..."; nullopt when it does not read so.
std::optional<int> ParseStatusLine(std::string_view headers);

}  // namespace streamora
