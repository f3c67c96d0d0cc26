/*
 * Keeps one process-wide set of network timeouts and intervals behind a mutex. Readers receive a
 * copy made under the lock, so they see a complete set, and a later change reaches them only when
 * they ask again. ScaledNetTiming merely builds a shortened set; it takes effect once passed to
 * SetNetTiming.
 */
#include "netcommon/NetTiming.h"

#include <mutex>

namespace netcommon {

namespace {
std::mutex g_timingLock;
NetTiming g_timing;  // guarded by g_timingLock

// Never returns 0, because a wait of 0 would make poll return at once: 500 / 1000 gives 0 and
// becomes 1. The divisor must not be 0.
DWORD Scale(DWORD ms, unsigned divisor) {
    const DWORD v = ms / divisor;
    return v == 0 ? 1 : v;
}
}  // namespace

NetTiming GetNetTiming() {
    std::lock_guard<std::mutex> lock(g_timingLock);
    return g_timing;
}

void SetNetTiming(const NetTiming& timing) {
    std::lock_guard<std::mutex> lock(g_timingLock);
    g_timing = timing;
}

void ResetNetTiming() {
    // SetNetTiming takes the lock itself; holding it here as well would deadlock, since std::mutex
    // is not recursive.
    SetNetTiming(NetTiming{});
}

NetTiming ScaledNetTiming(unsigned divisor) {
    if (divisor == 0) divisor = 1;
    // Starts from the defaults, not from the set in force, so repeated calls do not shrink the
    // values further. A field missing from the list below keeps its default.
    NetTiming t;
    for (DWORD* field : {&t.oneShotConnectMs,     &t.oneShotTcpSendMs,    &t.oneShotTcpReadMs,
                         &t.oneShotUdpSendMs,     &t.oneShotUdpReplyMs,   &t.connectAnyMs,
                         &t.loginSendWaitMs,      &t.loginReplyWaitMs,    &t.heartbeatMs,
                         &t.linkLossMs,           &t.reloginMs,           &t.loggedInRecvWaitMs,
                         &t.pushAckSendMs,        &t.idlePollMs,          &t.dataSilenceMs,
                         &t.cmdRecvWaitMs,        &t.cmdSweepMs,          &t.cmdResendMs,
                         &t.cmdFinalMs,           &t.cmdSendWaitMs,       &t.httpConnectMs,
                         &t.httpSendMs,           &t.httpSilenceMs,       &t.httpPauseMs,
                         &t.querySendMs,          &t.queryReplyMs,        &t.queryRecvWaitMs,
                         &t.queryHeartbeatMs,     &t.statusPollMs,        &t.statusRetryMs,
                         &t.runningResubscribeMs, &t.dataSendMs,          &t.dataReplyMs,
                         &t.dataAddrRetryMs,      &t.dataReconnectMs,     &t.dataRecvWaitMs,
                         &t.dataRecvHeartbeatMs,  &t.dataSendHeartbeatMs, &t.dataCloseSendMs,
                         &t.dataSendCheckMs,      &t.linkRepeatLineMs}) {
        *field = Scale(*field, divisor);
    }
    return t;
}

}  // namespace netcommon
