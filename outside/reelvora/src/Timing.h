#pragma once

// Every interval of the back-end in one table. Tests scale it (a scale of 0.01 makes a 40 ms audio block
// arrive every 0.4 ms); the values are the real ones at scale 1.

#include <atomic>
#include <chrono>

namespace reelvora {

struct Timing {
    int audioBlockMs = 40;         // one capture block and one silent-output period
    int pacingFallbackMs = 40;     // playback step when two stamps are not 1-1000 ms apart
    int idleWaitMs = 20;           // how long the decoding thread sleeps without work
    int defaultDelayMinMs = 4000;  // live latency window until SetDelayTime
    int defaultDelayMaxMs = 8000;
};

// The table in use and its scale (1.0 = real time).
const Timing& CurrentTiming();
void SetTimingScale(double scale);
double TimingScale();
// A table interval scaled, as a duration.
std::chrono::microseconds Scaled(int milliseconds);

}  // namespace reelvora
