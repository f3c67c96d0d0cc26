/*
 * Wraps a mutex and a scope guard that accepts a null lock and then does nothing.
 */
#include "netcommon/NetLock.h"

namespace netcommon {

void CNetLock::Lock() {
    m_mutex.lock();
}

void CNetLock::Unlock() {
    m_mutex.unlock();
}

CNetAutoLock::CNetAutoLock(CNetLock* lock) : m_lock(lock) {
    if (m_lock != nullptr) m_lock->Lock();
}

CNetAutoLock::~CNetAutoLock() {
    Unlock();
}

// Clearing the pointer keeps the destructor from unlocking again after an early release.
void CNetAutoLock::Unlock() {
    if (m_lock != nullptr) {
        m_lock->Unlock();
        m_lock = nullptr;
    }
}

}  // namespace netcommon
