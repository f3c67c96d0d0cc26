#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platsim {

class CCommandResponder;

// The devices' network-flow records behind 6/38 (read), 6/40 (settings write: id of 32 bytes + 108-byte
// record), 6/27 (clear the usage) and 2/29 (this month's usage set: id + int32 MB). Every device starts with a
// demo record: monitoring on, monthly limit 1024 MB, daily 50 MB, reminders at 80 %, settlement day 15, and
// usage (today 12.5 + n MB, this month 100.25 + 10 n MB for the n-th device asked about); bytes 32-63 and
// 72-107, which the client never interprets, hold a pattern of the device's own that a write must bring back.
// Every answered read of an online device adds 0.25 MB to both usage figures afterwards, so that usage grows
// while a device is online.
class CFlowStore {
public:
    static constexpr size_t kRecordBytes = 108;
    using Record = std::array<uint8_t, kRecordBytes>;

    // Answers the four requests on the responder (once, before the servers start); isOnline tells whether a
    // device is online (on the user server's thread).
    void Install(CCommandResponder& commands, std::function<bool(const std::string& idno)> isOnline);

    std::optional<std::vector<uint8_t>> Read(std::span<const uint8_t> requestBody);
    bool Write(std::span<const uint8_t> requestBody);
    bool Clear(std::span<const uint8_t> requestBody);
    bool Adjust(std::span<const uint8_t> requestBody);

    // The record of a device (its demo record when it was never asked about).
    Record Stored(const std::string& idno);
    static Record DemoRecord(int index);

private:
    Record& RecordOf(const std::string& idno);           // with m_lock held
    std::function<bool(const std::string&)> m_isOnline;  // set once by Install
    std::mutex m_lock;
    std::map<std::string, Record> m_records;  // guarded by m_lock
};

}  // namespace platsim
