/*
 * Sends a buffer completely or shuts the connection down in both directions, so that no further
 * message follows a cut-off one; closing the descriptor stays with the caller.
 */
#include "WholeSend.h"

#include <sys/socket.h>

#include "netcommon/NetSocket.h"

namespace platsim {

bool SendWholeOrEnd(int s, const void* data, size_t length, DWORD nTimeoutMs, int nStopFd) {
    if (length == 0) return true;
    const int sent = netcommon::SendAll(s, data, length, nTimeoutMs, nStopFd);
    if (sent > 0 && static_cast<size_t>(sent) == length) return true;
    ::shutdown(s, SHUT_RDWR);
    return false;
}

}  // namespace platsim
