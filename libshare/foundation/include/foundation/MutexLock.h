#pragma once

#include "platform/Sync.h"

// A re-entrant critical section: the lock of every shared manager. The same thread may take it again.
class CMutexLock {
public:
    CMutexLock();
    virtual ~CMutexLock();

    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    void Lock();
    void Unlock();

private:
    CRITICAL_SECTION m_cs;
};
