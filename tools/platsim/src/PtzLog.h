#pragma once

// The pan-tilt-zoom commands (2/9) the platform received, per device, in arrival order: the device IDNO, then
// channel, code, speed and parameter as four little-endian 32-bit words. Thread-safe.

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platsim {

struct PtzCommand {
    std::string devIdno;
    int32_t channel = 0;
    int32_t code = 0;
    int32_t speed = 0;
    int32_t parameter = 0;
    bool operator==(const PtzCommand&) const = default;
};

class CPtzLog {
public:
    static constexpr size_t kBodySize = 32 + 4 * 4;

    // Keeps a request body; a short one is not kept (false).
    bool Add(std::span<const uint8_t> body);
    std::vector<PtzCommand> Commands() const;
    std::vector<PtzCommand> CommandsOf(const std::string& devIdno) const;

private:
    mutable std::mutex m_lock;  // guards m_commands
    std::vector<PtzCommand> m_commands;
};

}  // namespace platsim
