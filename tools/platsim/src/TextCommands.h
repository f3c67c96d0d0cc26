#pragma once

// The texts the client sends to devices, kept per device with their decoded text (UTF-8): screen and speech
// texts in their three forms (2/5 and 2/68 in the ANSI code page, 2/64 in UTF-8), SMS (2/3, 2/62: the SIM
// number and the text), dispatch commands (2/34: the 308-byte record after the IDNO) and serial-port data
// (2/36). Each answers the result scripted for its device (0 unless set). Short requests are answered 1 and not
// kept.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace platsim {

class CCommandResponder;

class CTextCommands {
public:
    struct Entry {
        std::string form;  // "text", "textEx", "textMoreEx", "sms", "smsEx", "dispatch", "port"
        std::string devIdno;
        std::string text;       // UTF-8 (port data: the raw bytes)
        std::string phone;      // SMS: the SIM number
        std::string commandId;  // dispatch
        int32_t longitude = 0;  // dispatch, millionths of a degree
        int32_t latitude = 0;
        uint32_t requestSize = 0;  // bytes of the request body
    };

    // Judges (and records) the requests of the kinds above.
    void Install(CCommandResponder& commands);
    // The result every later text, SMS, dispatch or port-data request to this device gets.
    void SetResult(const std::string& devIdno, uint8_t result);
    // This device's texts that tell it to upgrade ("<Message>...") go unanswered, as from a device that went quiet
    // mid-upgrade; they are still kept.
    void SetUpgradeQuiet(const std::string& devIdno);
    std::vector<Entry> Received() const;

    // Parses one request body of (2, sub); false for a short body or another sub-type.
    static bool Parse(uint16_t subType, std::span<const uint8_t> body, Entry& entry);

private:
    uint8_t Judge(uint16_t subType, std::span<const uint8_t> body);
    // True (and kept) for an upgrade text to a quiet device.
    bool IsUnansweredUpgrade(uint16_t subType, std::span<const uint8_t> body);

    mutable std::mutex m_lock;  // guards the members below
    std::vector<Entry> m_received;
    std::map<std::string, uint8_t> m_results;
    std::set<std::string> m_upgradeQuiet;
};

}  // namespace platsim
