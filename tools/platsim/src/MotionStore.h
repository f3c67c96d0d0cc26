#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platsim {

// The devices' motion-detection settings behind 2/19 (read) and 2/21 (write): the 44-byte record that a write
// carries (body: id text of 32 bytes, channel, record) is kept per id and channel, and a read of that id and
// channel (body: id text, channel) answers it; an id and channel never written get no stored answer.
class CMotionStore {
public:
    static constexpr size_t kRecordBytes = 44;
    using Record = std::array<uint8_t, kRecordBytes>;

    // Keeps the record of a write request; false for a body too short for one.
    bool Write(std::span<const uint8_t> requestBody);
    // The stored record for a read request, or none.
    std::optional<std::vector<uint8_t>> Read(std::span<const uint8_t> requestBody) const;
    std::optional<Record> Stored(const std::string& idno, int32_t channel) const;

private:
    static std::optional<std::pair<std::string, int32_t>> KeyOf(std::span<const uint8_t> body);
    mutable std::mutex m_lock;
    std::map<std::pair<std::string, int32_t>, Record> m_records;  // guarded by m_lock
};

}  // namespace platsim
