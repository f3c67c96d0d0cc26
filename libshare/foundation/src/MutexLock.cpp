/*
 * Wraps a critical section; each Lock needs one Unlock from the same thread.
 */
#include "foundation/MutexLock.h"

CMutexLock::CMutexLock() {
    InitializeCriticalSection(&m_cs);
}

CMutexLock::~CMutexLock() {
    DeleteCriticalSection(&m_cs);
}

void CMutexLock::Lock() {
    EnterCriticalSection(&m_cs);
}

void CMutexLock::Unlock() {
    LeaveCriticalSection(&m_cs);
}
