#pragma once

// The 196-byte description of a server in replies:
//   0 first address text (128) | 128 second address text (32) | 160 third address text (32) |
//   192 reserved (2) | 194 port u16

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace netcommon {

constexpr size_t kServerAddrRecordSize = 196;

struct ServerAddrRecord {
    std::string first;   // host name or dotted address, 127 characters at most
    std::string second;  // dotted address, 31 characters at most
    std::string third;   // dotted address or empty
    uint16_t port = 0;

    static std::optional<ServerAddrRecord> Parse(std::span<const uint8_t> in);
    // Writes the 196 bytes (texts cut to their fields, always NUL-terminated).
    void Write(uint8_t* out) const;
};

// Rebuilds list from the record: the second address, the third when not empty and different from the
// second, the first when different from the second; then moves the preferred text (exact comparison) to the
// front when it is found further back.
void BuildServerAddrList(std::vector<std::string>& list, const ServerAddrRecord& record, const std::string& preferred);

}  // namespace netcommon
