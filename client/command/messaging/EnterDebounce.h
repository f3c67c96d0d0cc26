#pragma once

// The Enter key of a command window: one press delivers key-down, character and key-up, and a held key
// repeats; a send starts at most once per 500 ms and never while the Send button is disabled. Ticks are
// millisecond tick counts; the difference survives their wrap.

#include <cstdint>

class CEnterDebounce {
public:
    static constexpr uint32_t kIntervalMs = 500;

    // True when this Enter message starts a send (and the tick is remembered).
    bool OnEnter(uint32_t nowTick, bool sendEnabled);

private:
    uint32_t m_nLastTick = 0;
};
