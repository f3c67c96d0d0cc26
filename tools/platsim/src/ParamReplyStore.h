#pragma once

// Scripted answers of single devices to the transparent-configuration command (2/46): a device given one answers
// every parameter request with it (a parameter block of its own, a delay or silence) instead of as its kind
// would. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CommandResponder.h"

namespace platsim {

class CParamReplyStore {
public:
    // The 1028-byte parameter block: the length word, then up to 1024 bytes of text (a length outside 0..1024,
    // which a sound client refuses, goes out as it stands with the block filled with 'r').
    static std::vector<uint8_t> Block(int32_t length, const std::string& text);

    void Set(const std::string& devIdno, CCommandResponder::Answer answer);
    void Clear(const std::string& devIdno);
    // The answer for a 2/46 request body (it starts with the device's IDNO); nothing when its device has none.
    std::optional<CCommandResponder::Answer> Find(std::span<const uint8_t> requestBody) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, CCommandResponder::Answer> m_answers;
};

}  // namespace platsim
