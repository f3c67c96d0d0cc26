#pragma once

#include "foundation/MutexLock.h"

// Scope guard over a CMutexLock. A null lock is allowed and guards nothing. Release leaves the guarded
// stretch early; the destructor then unlocks nothing more.
class CAutoLock {
public:
    explicit CAutoLock(CMutexLock* pLock);
    virtual ~CAutoLock();

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    void Release();

private:
    CMutexLock* m_pLock;
};
