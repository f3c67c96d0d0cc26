/*
 * Turns link events into a few log lines by tracking whether the link was never up, is up or is
 * down. Reports of an unchanged state are dropped or counted, and repeated lines are held back for
 * linkRepeatLineMs. Up closes an outage with its length and failure count, while Skipped sums
 * stray bytes between its lines.
 */
#include "netcommon/LinkLog.h"

#include "netcommon/LogWriter.h"
#include "netcommon/NetTiming.h"
#include "netcommon/NetUtil.h"
#include "platform/Time.h"

namespace netcommon {

namespace {
// For example, a tick of 0xFFFFFFF0 and a counter now at 0x10 give 0x20, which is 32 ms.
DWORD Since(DWORD tick) {
    return GetTickCount() - tick;  // unsigned: a wrap of the counter gives the right difference
}
}  // namespace

void CLinkLog::Up() {
    if (m_state == State::kUp) return;
    if (m_state == State::kNever) {
        CLogWriter::GetInstance()->Print(kLevel, "link: %s up", m_name.c_str());
    } else {
        CLogWriter::GetInstance()->Print(kLevel, "link: %s up%s after %lu ms down, attempts failed: %u", m_name.c_str(),
                                         m_wasUp ? " again" : "", static_cast<unsigned long>(Since(m_downSince)),
                                         m_failedAttempts);
    }
    m_state = State::kUp;
    m_wasUp = true;
    // Skip reporting starts afresh with each connection, so its first skipped bytes are logged at
    // once.
    m_skippedBytes = 0;
    m_skipLineWritten = false;
}

// The first call of an outage writes a line and starts the clock; later ones only raise the count
// until the repeat time has passed.
void CLinkLog::Down(const std::string& cause) {
    if (m_state == State::kDown) {
        ++m_failedAttempts;
        if (!HasTickElapsed(m_lastDownLine, GetNetTiming().linkRepeatLineMs)) return;
        CLogWriter::GetInstance()->Print(kLevel, "link: %s still down after %lu ms, attempts failed: %u, the last: %s",
                                         m_name.c_str(), static_cast<unsigned long>(Since(m_downSince)),
                                         m_failedAttempts, cause.c_str());
        m_lastDownLine = GetTickCount();
        return;
    }
    CLogWriter::GetInstance()->Print(kLevel, "link: %s %s: %s", m_name.c_str(), m_state == State::kUp ? "lost" : "down",
                                     cause.c_str());
    EnterDown();
}

// Keeps the state and count right without writing a line. EnterDown also sets the time of the last
// line, so a following Down stays quiet for the repeat time.
void CLinkLog::DownLoggedElsewhere() {
    if (m_state == State::kDown) {
        ++m_failedAttempts;
    } else {
        EnterDown();
    }
}

void CLinkLog::EnterDown() {
    m_state = State::kDown;
    m_downSince = GetTickCount();
    m_lastDownLine = m_downSince;
    m_failedAttempts = 0;
}

// Bytes held back are not lost from the log: they stay in the sum and appear in the next line
// written on this connection.
void CLinkLog::Skipped(size_t bytes) {
    if (bytes == 0) return;
    m_skippedBytes += bytes;
    if (m_skipLineWritten && !HasTickElapsed(m_lastSkipLine, GetNetTiming().linkRepeatLineMs)) return;
    CLogWriter::GetInstance()->Print(kLevel, "link: %s skipped %zu bytes that were no frame, up to the next frame",
                                     m_name.c_str(), m_skippedBytes);
    m_skippedBytes = 0;
    m_lastSkipLine = GetTickCount();
    m_skipLineWritten = true;
}

}  // namespace netcommon
