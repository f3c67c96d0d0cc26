#pragma once

#include "platform/MutexLock.h"

// Scope guard over a CMutexLock. A null lock is allowed and guards nothing. Release leaves the guarded stretch
// early; the destructor then unlocks nothing more, so the lock is left exactly once.
class CAutoLock {
public:
    explicit CAutoLock(CMutexLock* pLock) : m_pLock(pLock) {
        if (m_pLock != nullptr) m_pLock->Lock();
    }
    virtual ~CAutoLock() { Release(); }

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    void Release() {
        if (m_pLock != nullptr) {
            m_pLock->Unlock();
            m_pLock = nullptr;
        }
    }

private:
    CMutexLock* m_pLock;
};
