#pragma once

// The one timing table of the network libraries. The defaults are the shipped intervals; tests install a
// scaled copy (ScaledNetTiming) so that time-outs and keep-alives run without sleeping through real ones.
// Values are read through GetNetTiming() at the moment of use.

#include "platform/WinTypes.h"

namespace netcommon {

struct NetTiming {
    // One-shot requests.
    DWORD oneShotConnectMs = 10000;
    DWORD oneShotTcpSendMs = 30000;
    DWORD oneShotTcpReadMs = 30000;
    DWORD oneShotUdpSendMs = 100;
    DWORD oneShotUdpReplyMs = 10000;
    DWORD connectAnyMs = 5000;
    // Directory-server login.
    DWORD loginSendWaitMs = 5000;
    DWORD loginReplyWaitMs = 5000;
    DWORD heartbeatMs = 10000;
    DWORD linkLossMs = 30000;
    DWORD reloginMs = 10000;
    DWORD loggedInRecvWaitMs = 1000;
    DWORD pushAckSendMs = 100;
    DWORD idlePollMs = 100;
    // Data connections.
    DWORD dataSilenceMs = 60000;
    // Command manager: receive wait, sweep period, resend after silence, final time-out after the last send.
    DWORD cmdRecvWaitMs = 200;
    DWORD cmdSweepMs = 500;
    DWORD cmdResendMs = 10000;
    DWORD cmdFinalMs = 21000;
    DWORD cmdSendWaitMs = 200;
    // HTTP commands: connect, send, silence that ends a try, pause before each try.
    DWORD httpConnectMs = 10000;
    DWORD httpSendMs = 10000;
    DWORD httpSilenceMs = 30000;
    DWORD httpPauseMs = 10;
    // Queries: connect and send, reply header, receive wait, heartbeat; vehicle-status poll period and retry.
    DWORD querySendMs = 10000;
    DWORD queryReplyMs = 12000;
    DWORD queryRecvWaitMs = 200;
    DWORD queryHeartbeatMs = 3000;
    DWORD statusPollMs = 300000;
    DWORD statusRetryMs = 2000;
    // Running-data subscription: the quiet time after a device change before the devices are resubscribed.
    DWORD runningResubscribeMs = 50;
    // Data transfer workers: send and reply time-outs, pause after an unanswered address request, pause
    // before a new connection after busy or a failed attempt, receive wait, heartbeats of the receiving and the
    // sending side, close-frame send wait, the sending side's receive check while data is still queued.
    DWORD dataSendMs = 10000;
    DWORD dataReplyMs = 10000;
    DWORD dataAddrRetryMs = 500;
    DWORD dataReconnectMs = 1000;
    DWORD dataRecvWaitMs = 200;
    DWORD dataRecvHeartbeatMs = 4000;
    DWORD dataSendHeartbeatMs = 5000;
    DWORD dataCloseSendMs = 500;
    DWORD dataSendCheckMs = 200;
    // The link log: the least time between two lines of a link that stays down, or of its skipped bytes.
    DWORD linkRepeatLineMs = 60000;
};

NetTiming GetNetTiming();
void SetNetTiming(const NetTiming& timing);
void ResetNetTiming();
// The default table with every interval divided by divisor (at least 1 ms each).
NetTiming ScaledNetTiming(unsigned divisor);

}  // namespace netcommon
