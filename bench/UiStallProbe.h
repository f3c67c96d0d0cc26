#pragma once

// How long the UI thread was held at once while a benchmark step ran: the longest gap between the ticks of a
// 1 ms timer, in wall time and in the thread's own CPU time (which does not count what else the machine runs).
// Made on the UI thread; the timer runs from construction.

#include <QElapsedTimer>
#include <QTimer>

class CUiStallProbe {
public:
    CUiStallProbe();
    // Up to now, the gap since the last tick included.
    double LongestMs() const;
    double LongestCpuMs() const;
    double ElapsedMs() const { return static_cast<double>(m_clock.elapsed()); }

private:
    static double ThreadCpuMs();

    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_lastMs = 0;
    qint64 m_longestMs = 0;
    double m_lastCpuMs = 0;
    double m_longestCpuMs = 0;
};
