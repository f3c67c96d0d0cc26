#pragma once

#include "MediaTiming.h"

namespace streamtest {

// The library's periods (heartbeat, flow rate, sweep) divided by divisor, its waits for an answer (address reply
// and the pause after one, connect, connect reply) at full length: on a loaded machine an answer may come later
// than a scaled wait, and a time-out the test is not about would report a failure or start the exchange over.
// A test about a time-out scales that wait itself.
inline streamora::MediaTiming ScaledPeriodsFullWaits(unsigned divisor) {
    streamora::MediaTiming timing = streamora::ScaledMediaTiming(divisor);
    const streamora::MediaTiming full;
    timing.addrRetryMs = full.addrRetryMs;
    timing.connectAddrMs = full.connectAddrMs;
    timing.connectReplyMs = full.connectReplyMs;
    return timing;
}

}  // namespace streamtest
