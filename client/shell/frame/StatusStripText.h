#pragma once

// The texts of the status strip and their refresh rule, without widgets: the running time since the
// strip was made, the alarm count, and the vehicle counts with their rates, refreshed at most every 15 s
// (the first time 5 s after the start). Times are 32-bit tick counts in ms.

#include <QString>

#include "platform/WinTypes.h"

namespace shell {

struct StatusCounts {
    int nTotal = 0;
    int nOnline = 0;
    int nLost = 0;
    int nAlarm = 0;
};

// "<label>: hh:mm:ss" with the hours not limited to two digits.
QString FormatRunningTime(const QString& label, DWORD nElapsedMs);
// Online and lost rates in percent (single precision); 0 when total is 0 or less. With the rate variant
// (client bit 5 or 9) the online rate is 100 - the lost rate.
float LostRate(const StatusCounts& counts);
float OnlineRate(const StatusCounts& counts, bool bRateVariant);

struct StatusLabels {
    QString alarm, online, lost, devices, total, onlineRate, lostRate;
};
// "    <alarm>:n"
QString FormatAlarmCount(const StatusLabels& labels, const StatusCounts& counts);
// "    <online>:n / <lost>:n / <devices>:n / <total>:n    <online rate>:x.xx% / <lost rate>:x.xx%"
QString FormatCounts(const StatusLabels& labels, const StatusCounts& counts, int nDevices, bool bRateVariant);

class CStatusStripCounter {
public:
    static constexpr DWORD kRefreshMs = 15000;
    static constexpr DWORD kFirstRefreshMs = 5000;

    explicit CStatusStripCounter(DWORD nStartTick);

    // Whether 15 s have passed since the last count (the first time 5 s after the start).
    bool IsDue(DWORD nNow) const;
    // The counts of a count made at nNow; the next is due 15 s later.
    void Take(DWORD nNow, const StatusCounts& counts);
    const StatusCounts& Counts() const { return m_counts; }
    // Whether counts were taken: before, every count is 0.
    bool HasCounted() const { return m_bCounted; }
    DWORD StartTick() const { return m_nStart; }

private:
    DWORD m_nStart;
    DWORD m_nLastCount;
    StatusCounts m_counts;
    bool m_bCounted = false;
};

}  // namespace shell
