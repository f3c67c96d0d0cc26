#pragma once

// The one timing table of the media library. The defaults are the shipped intervals; tests install a scaled
// copy so that time-outs, retries and keep-alives run without sleeping through the real ones. Values are read
// at the moment of use.

#include "platform/WinTypes.h"

namespace streamora {

struct MediaTiming {
    DWORD addrRetryMs = 5000;      // address request: reply time-out, and the pause before a new request
    DWORD connectAddrMs = 5000;    // TCP connect to one address of the list
    DWORD connectReplyMs = 10000;  // connect reply after the connect request
    DWORD heartbeatMs = 5000;      // frame 6 when nothing was sent for this long
    DWORD flowRateMs = 1000;       // flow-rate update period
    DWORD sweepMs = 5000;          // deferred deletion of connection objects
};

MediaTiming GetMediaTiming();
void SetMediaTiming(const MediaTiming& timing);
void ResetMediaTiming();
// The default table with every interval divided by divisor (at least 1 ms each).
MediaTiming ScaledMediaTiming(unsigned divisor);

}  // namespace streamora
