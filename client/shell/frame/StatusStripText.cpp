/*
 * Builds the captions of a status strip and decides when its counts are due for renewal. The
 * formatters are pure functions of the labels and counts they are given; FormatCounts takes both
 * percentages from the rate functions. The counter keeps the last counts and their tick: a caller
 * asks IsDue, then hands new counts to Take.
 */
#include "frame/StatusStripText.h"

namespace shell {

namespace {

QString TwoDigits(DWORD n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString Rate(float rate) {
    return QString::number(static_cast<double>(rate), 'f', 2) + u'%';
}

}  // namespace

// Texts are joined, never used as formats: a label may hold '%'.
QString FormatRunningTime(const QString& label, DWORD nElapsedMs) {
    // 3,725,000 ms are 3725 s and give 01:02:05; part seconds are dropped.
    const DWORD seconds = nElapsedMs / 1000;
    return label + QStringLiteral(": ") + TwoDigits(seconds / 3600) + u':' + TwoDigits(seconds / 60 % 60) + u':' +
           TwoDigits(seconds % 60);
}

float LostRate(const StatusCounts& counts) {
    if (counts.nTotal <= 0) return 0.0f;
    return static_cast<float>(counts.nLost) * 100.0f / static_cast<float>(counts.nTotal);
}

float OnlineRate(const StatusCounts& counts, bool bRateVariant) {
    if (counts.nTotal <= 0) return 0.0f;
    // Of 10 vehicles with 6 online and 3 lost, the variant shows 70% and the plain rule 60%.
    if (bRateVariant) return 100.0f - LostRate(counts);
    return static_cast<float>(counts.nOnline) * 100.0f / static_cast<float>(counts.nTotal);
}

QString FormatAlarmCount(const StatusLabels& labels, const StatusCounts& counts) {
    return QStringLiteral("    ") + labels.alarm + u':' + QString::number(counts.nAlarm);
}

QString FormatCounts(const StatusLabels& labels, const StatusCounts& counts, int nDevices, bool bRateVariant) {
    return QStringLiteral("    ") + labels.online + u':' + QString::number(counts.nOnline) + QStringLiteral(" / ") +
           labels.lost + u':' + QString::number(counts.nLost) + QStringLiteral(" / ") + labels.devices + u':' +
           QString::number(nDevices) + QStringLiteral(" / ") + labels.total + u':' + QString::number(counts.nTotal) +
           QStringLiteral("    ") + labels.onlineRate + u':' + Rate(OnlineRate(counts, bRateVariant)) +
           QStringLiteral(" / ") + labels.lostRate + u':' + Rate(LostRate(counts));
}

// The last count is set 10 s before the start, so the 15 s are full after 5 s.
CStatusStripCounter::CStatusStripCounter(DWORD nStartTick)
    : m_nStart(nStartTick), m_nLastCount(nStartTick - (kRefreshMs - kFirstRefreshMs)) {}

bool CStatusStripCounter::IsDue(DWORD nNow) const {
    // The unsigned difference stays right when the tick count wraps to 0.
    return nNow - m_nLastCount >= kRefreshMs;
}

void CStatusStripCounter::Take(DWORD nNow, const StatusCounts& counts) {
    m_counts = counts;
    m_nLastCount = nNow;
    m_bCounted = true;
}

}  // namespace shell
