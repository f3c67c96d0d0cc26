#pragma once

#include "platform/AutoLock.h"
#include "platform/MutexLock.h"

namespace netcommon {

// The critical section of the network libraries: the platform layer's re-entrant lock.
using CNetLock = CMutexLock;

// Scope guard: enters the lock (when one is given) at construction and leaves it exactly once, at Unlock or at
// destruction, whichever comes first.
class CNetAutoLock : public CAutoLock {
public:
    using CAutoLock::CAutoLock;
    void Unlock() { Release(); }
};

}  // namespace netcommon
