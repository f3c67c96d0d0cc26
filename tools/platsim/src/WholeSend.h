#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

namespace platsim {

// Sends a whole message on a stream connection, each wait bounded by the time-out, or ends the connection
// (shutdown; its reader sees the end and forgets it): a message cut part-way would leave the peer reading the
// next message's bytes as the rest of this one, or waiting for bytes that never come. A message that could not
// start ends it too, since the peer would wait for its answer forever. Returns whether all of it went.
bool SendWholeOrEnd(int s, const void* data, size_t length, DWORD nTimeoutMs, int nStopFd = -1);

}  // namespace platsim
