#pragma once

// Scripted answers of single devices to the transparent-configuration command (2/46): a device given one answers
// every parameter request with that parameter block instead of what its kind would answer. Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platsim {

class CParamReplyStore {
public:
    // The 1028-byte parameter block: the length word, then up to 1024 bytes of text (a length outside 0..1024,
    // which a sound client refuses, goes out as it stands with the block filled with 'r').
    static std::vector<uint8_t> Block(int32_t length, const std::string& text);

    void Set(const std::string& devIdno, std::vector<uint8_t> body);
    void Clear(const std::string& devIdno);
    std::optional<std::vector<uint8_t>> Find(const std::string& devIdno) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::vector<uint8_t>> m_bodies;
};

}  // namespace platsim
