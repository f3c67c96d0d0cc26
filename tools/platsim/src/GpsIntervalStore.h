#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace platsim {

// The GPS report interval the client last set on each device (2/15: id text of 32 bytes, four int32). A body too
// short for that is not kept. (Port data, 2/36, is kept by the text commands.) Any thread.
class CGpsIntervalStore {
public:
    using Values = std::array<int32_t, 4>;

    void Write(std::span<const uint8_t> requestBody);
    std::optional<Values> Last(const std::string& devIdno) const;

private:
    mutable std::mutex m_lock;  // guards m_values
    std::map<std::string, Values> m_values;
};

}  // namespace platsim
