#pragma once

// The type-16 configuration device behind the transparent-configuration command (2/46): it keeps every
// attribute of its eight parameter groups, answers a GET with its values in the request's attribute order
// (GET_INITPARAM with ChannelCount and Standard) and a SET by storing the values and Result="1". Tests turn
// knobs: the attribute order reversed, one attribute left out or sent empty, Result="0".
//
// Request body of 2/46: device IDNO (32 bytes) | type (4) | parameter block (4-byte length + 1024 bytes).
// Answer body: the reply's parameter block (1028 bytes). Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platsim {

class CConfigDevice16 {
public:
    CConfigDevice16();

    // The reply text to one request text; nothing when the text is not a parameter request.
    std::optional<std::string> Answer(const std::string& request);
    // The answer body of a 2/46 request body; nothing when it is too short or not a parameter request.
    std::optional<std::vector<uint8_t>> AnswerBody(std::span<const uint8_t> requestBody);

    // The stored value of group ("SYSTEMPARAM", "VIDEO" ...) and attribute; selectors (the video page's channel
    // and stream, the alarm page's channel) are part of the group key, as "VIDEO/0/1".
    std::string Value(const std::string& group, const std::string& name) const;
    void SetValue(const std::string& group, const std::string& name, const std::string& value);

    // Knobs.
    void SetReversedOrder(bool reversed);
    void SetLeftOut(const std::string& name);  // empty: none
    void SetEmptied(const std::string& name);  // empty: none
    void SetResult(const std::string& result);

    // The attributes of a request text in order (name, value), blanks allowed around '='.
    static std::vector<std::pair<std::string, std::string>> Attributes(const std::string& text);

private:
    static std::string GroupKey(const std::string& base, const std::vector<std::pair<std::string, std::string>>& attrs);

    mutable std::mutex m_lock;  // guards everything below
    std::map<std::string, std::map<std::string, std::string>> m_values;
    bool m_reversed = false;
    std::string m_leftOut;
    std::string m_emptied;
    std::string m_result = "1";
};

}  // namespace platsim
