#pragma once

// The log lines of one link to the platform, in the log writer of the library that holds it (level 2, as the
// login's loss): the first time it works, each loss with its cause and each return with how long it was down.
// While it stays down, its failed attempts write a line at most once a minute, and bytes skipped to find the next
// frame on a working link are summed into a line at most once a minute (NetTiming's linkRepeatLineMs), so a link
// that never comes back or a stream of garbage cannot flood the log. Every line starts with "link: " and the link's
// name (what it is and its server's address; never a session or a password).
//
// Used by the link's own thread only.

#include <cstddef>
#include <string>
#include <utility>

#include "platform/WinTypes.h"

namespace netcommon {

class CLinkLog {
public:
    static constexpr int kLevel = 2;

    // The name's server may change between connections; a new name keeps the link's state.
    void SetName(std::string name) { m_name = std::move(name); }

    // The link works: a line the first time and after it was down.
    void Up();
    // The link went down or an attempt to bring it up failed, for cause.
    void Down(const std::string& cause);
    // A loss or a failed attempt that the library writes a line of its own for: no line here, but counted for
    // the return's line.
    void DownLoggedElsewhere();
    // Bytes of a working link that were no frame and were skipped to the next one.
    void Skipped(size_t bytes);

private:
    enum class State { kNever, kUp, kDown };
    void EnterDown();

    std::string m_name;
    State m_state = State::kNever;
    bool m_wasUp = false;
    DWORD m_downSince = 0;
    DWORD m_lastDownLine = 0;
    unsigned m_failedAttempts = 0;  // since the loss, the loss itself not counted
    size_t m_skippedBytes = 0;      // not written yet
    DWORD m_lastSkipLine = 0;
    bool m_skipLineWritten = false;
};

}  // namespace netcommon
