/*
 * Measures how far the gap between two timer ticks exceeds the interval and counts it in a
 * histogram, from which Read estimates percentiles without keeping samples. After construction or
 * Reset the first tick only sets the starting time, as no gap exists yet.
 */
#include "automation/LatenessProbe.h"

#include <algorithm>

CLatenessProbe::CLatenessProbe(QObject* parent) : QObject(parent) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
    m_clock.start();
    m_timer.start(kIntervalMs);
}

void CLatenessProbe::Reset() {
    m_counts.fill(0);
    m_samples = 0;
    m_maxNs = 0;
    m_sinceMarkMaxNs = 0;
    m_lastNs = -1;
}

void CLatenessProbe::Mark() {
    m_sinceMarkMaxNs = 0;
}

void CLatenessProbe::OnTick() {
    const int64_t now = m_clock.nsecsElapsed();
    if (m_lastNs >= 0) Record(now - m_lastNs - int64_t{kIntervalMs} * 1000000);
    m_lastNs = now;
}

void CLatenessProbe::Record(int64_t lateNs) {
    // A tick sooner than the interval after the last counts as on time; 3.25 ms late falls in
    // bucket 32.
    lateNs = std::max<int64_t>(lateNs, 0);
    const int64_t bucket = lateNs * kStepsPerMs / 1000000;
    ++m_counts[static_cast<size_t>(std::min<int64_t>(bucket, kBuckets - 1))];
    ++m_samples;
    m_maxNs = std::max(m_maxNs, lateNs);
    m_sinceMarkMaxNs = std::max(m_sinceMarkMaxNs, lateNs);
}

// The rank is rounded up: 0.99 of 150 samples is 148.5, so 149 must be seen.
double CLatenessProbe::Percentile(double fraction) const {
    if (m_samples == 0) return 0;
    // The smallest lateness that at least this fraction of the ticks did not pass (the bucket's upper edge).
    const auto wanted = static_cast<uint64_t>(fraction * static_cast<double>(m_samples) + 0.999999);
    uint64_t seen = 0;
    for (int i = 0; i < kBuckets; ++i) {
        seen += m_counts[static_cast<size_t>(i)];
        // Bucket 32 answers 3.3 ms, or the worst lateness if that is smaller.
        if (seen >= wanted) return std::min(static_cast<double>(i + 1) / kStepsPerMs, m_maxNs / 1e6);
    }
    return m_maxNs / 1e6;
}

CLatenessProbe::Figures CLatenessProbe::Read() const {
    return {m_samples, Percentile(0.5), Percentile(0.99), static_cast<double>(m_maxNs) / 1e6,
            static_cast<double>(m_sinceMarkMaxNs) / 1e6};
}
