#pragma once

// The JT/T 808 terminal behind the transparent-configuration command (2/46) for devices of kind 6. It keeps a
// store of terminal parameters (demo values; the plate is Chinese, in GBK) and answers as a terminal does:
// type 0, an identifier list, is answered with the parameter list of the asked identifiers it holds (others
// are left out); type 1, a parameter list, stores its items and is answered with an empty list.
//
// Lists are the terminal-parameter bodies: count byte, then items of a 32-bit big-endian identifier, a length
// byte and the value. Request and answer bodies as the other configuration devices' (ParamBlock.h); a drop of
// the whole answer (silence) is the command responder's (Queue with Answer::Dropped). Thread-safe.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platsim {

class CConfigDevice808 {
public:
    CConfigDevice808();

    // The answer body of a 2/46 request body; nothing when it is too short.
    std::optional<std::vector<uint8_t>> AnswerBody(std::span<const uint8_t> requestBody);
    // The answer list to one request list of the given type.
    std::vector<uint8_t> Answer(uint32_t type, std::span<const uint8_t> request);

    // A stored value's bytes; empty when the terminal has none.
    std::vector<uint8_t> Value(uint32_t id) const;
    void SetValue(uint32_t id, std::vector<uint8_t> value);
    // The number of sets stored so far.
    int SetCount() const;

    // Knobs: a count byte that promises this many items beyond those in the answer; identifiers no page knows
    // put in front of every get answer.
    void SetExtraCount(int extra);
    void SetUnknownIds(bool on);

private:
    mutable std::mutex m_lock;  // guards everything below
    std::map<uint32_t, std::vector<uint8_t>> m_values;
    int m_sets = 0;
    int m_extraCount = 0;
    bool m_unknownIds = false;
};

}  // namespace platsim
