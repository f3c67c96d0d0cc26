/*
 * Holds one constant table of intervals and an atomic scale that Scaled applies; a scale that is
 * not positive counts as 1.
 */
#include "Timing.h"

namespace reelvora {
namespace {
const Timing kTiming;
std::atomic<double> g_scale{1.0};
}  // namespace

const Timing& CurrentTiming() {
    return kTiming;
}

void SetTimingScale(double scale) {
    g_scale = scale > 0.0 ? scale : 1.0;
}

double TimingScale() {
    return g_scale.load();
}

std::chrono::microseconds Scaled(int milliseconds) {
    return std::chrono::microseconds(static_cast<long long>(milliseconds * 1000.0 * g_scale.load()));
}

}  // namespace reelvora
