/*
 * Each tick measures the wall and CPU time since the previous tick and keeps the longest of each;
 * the getters also weigh the gap still open.
 */
#include "UiStallProbe.h"

#include <algorithm>

#include <time.h>

CUiStallProbe::CUiStallProbe() {
    m_clock.start();
    m_lastCpuMs = ThreadCpuMs();
    m_tick.setInterval(1);
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
        const qint64 now = m_clock.elapsed();
        m_longestMs = std::max(m_longestMs, now - m_lastMs);
        m_lastMs = now;
        const double cpu = ThreadCpuMs();
        m_longestCpuMs = std::max(m_longestCpuMs, cpu - m_lastCpuMs);
        m_lastCpuMs = cpu;
    });
    m_tick.start();
}

double CUiStallProbe::LongestMs() const {
    // A blocked event loop delays the tick itself: with ticks at 5 and 45 ms, a read at 105 gives
    // 60, not 40.
    return static_cast<double>(std::max(m_longestMs, m_clock.elapsed() - m_lastMs));
}

double CUiStallProbe::LongestCpuMs() const {
    return std::max(m_longestCpuMs, ThreadCpuMs() - m_lastCpuMs);
}

double CUiStallProbe::ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}
