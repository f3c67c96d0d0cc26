#pragma once

#include "platform/ThreadBase.h"

namespace netcommon {

// The worker thread of the network libraries: the platform layer's thread class (platform/ThreadBase.h) under
// the names the network code uses. Workers hand StopFd() to the socket waits (NetSocket.h), so that a Stop
// interrupts every blocking wait; a Stop or Close from inside a worker's own callback ends the thread after the
// callback has returned.
class CThreadWrapper : public CThreadBase {
public:
    using Routine = StartCallback;

    // True when the stop event is set (zero wait).
    bool IsStopSet() const { return IsStopSignalled(); }
    // True between Start and Stop (the thread may already have returned).
    bool HasThread() const { return IsStarted(); }
};

}  // namespace netcommon
