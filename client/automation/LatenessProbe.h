#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <array>
#include <cstdint>

// A 10 ms timer on the UI thread that records how late each of its ticks comes (the event loop's lateness)
// in a fixed histogram of 0.1 ms steps, so that a long soak's own memory stays flat.
class CLatenessProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 10;

    struct Figures {
        uint64_t samples = 0;
        double p50Ms = 0;
        double p99Ms = 0;
        double maxMs = 0;
        double sinceMarkMaxMs = 0;  // the worst tick since Mark (0 before it)
    };

    explicit CLatenessProbe(QObject* parent = nullptr);

    void Reset();
    // Starts the worst tick since now (a soak's time after its first minute); Reset forgets it too.
    void Mark();
    Figures Read() const;
    // Records one tick that came lateNs late (for tests).
    void Record(int64_t lateNs);

private:
    static constexpr int kStepsPerMs = 10;
    static constexpr int kBuckets = 5000 * kStepsPerMs;  // 5 s; later ticks share the last bucket

    void OnTick();
    double Percentile(double fraction) const;

    QTimer m_timer;
    QElapsedTimer m_clock;
    int64_t m_lastNs = -1;
    uint64_t m_samples = 0;
    int64_t m_maxNs = 0;
    int64_t m_sinceMarkMaxNs = 0;
    std::array<uint32_t, kBuckets> m_counts{};
};
