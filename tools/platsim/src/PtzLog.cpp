/*
 * Decodes fixed-size command bodies into records and appends them to one mutex-guarded list, which
 * readers get as copies.
 */
#include "PtzLog.h"

#include "netcommon/Wire.h"

namespace platsim {

bool CPtzLog::Add(std::span<const uint8_t> body) {
    // A longer body is accepted too; only its first 48 bytes are read.
    if (body.size() < kBodySize) return false;
    PtzCommand command;
    command.devIdno = netcommon::ReadText(body.data(), 32);
    command.channel = static_cast<int32_t>(netcommon::ReadU32(body.data() + 32));
    command.code = static_cast<int32_t>(netcommon::ReadU32(body.data() + 36));
    command.speed = static_cast<int32_t>(netcommon::ReadU32(body.data() + 40));
    command.parameter = static_cast<int32_t>(netcommon::ReadU32(body.data() + 44));
    std::lock_guard<std::mutex> lock(m_lock);
    m_commands.push_back(std::move(command));
    return true;
}

std::vector<PtzCommand> CPtzLog::Commands() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_commands;
}

std::vector<PtzCommand> CPtzLog::CommandsOf(const std::string& devIdno) const {
    std::vector<PtzCommand> out;
    // Commands() copies under the lock, so this loop runs unlocked and moves entries out of that
    // copy, not out of the log.
    for (PtzCommand& command : Commands())
        if (command.devIdno == devIdno) out.push_back(std::move(command));
    return out;
}

}  // namespace platsim
