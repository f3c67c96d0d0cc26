/*
 * Hands out and replaces whole copies of the timing table under one lock, so a reader never sees a
 * half-changed table.
 */
#include "MediaTiming.h"

#include <algorithm>
#include <mutex>

namespace streamora {

namespace {
std::mutex g_timingLock;
MediaTiming g_timing;  // guarded by g_timingLock
}  // namespace

MediaTiming GetMediaTiming() {
    std::lock_guard<std::mutex> lock(g_timingLock);
    return g_timing;
}

void SetMediaTiming(const MediaTiming& timing) {
    std::lock_guard<std::mutex> lock(g_timingLock);
    g_timing = timing;
}

void ResetMediaTiming() {
    SetMediaTiming(MediaTiming{});
}

MediaTiming ScaledMediaTiming(unsigned divisor) {
    MediaTiming timing;
    if (divisor <= 1) return timing;
    // Integer division with a floor of 1: with divisor 2000, 5000 ms becomes 2 ms, and 1000 ms
    // would become 0 but is raised to 1.
    for (DWORD* value : {&timing.addrRetryMs, &timing.connectAddrMs, &timing.connectReplyMs, &timing.heartbeatMs,
                         &timing.flowRateMs, &timing.sweepMs}) {
        *value = std::max<DWORD>(1, *value / divisor);
    }
    return timing;
}

}  // namespace streamora
