/*
 * Holds a mutex for a scope; an early Release makes the destructor's unlock do nothing.
 */
#include "foundation/AutoLock.h"

CAutoLock::CAutoLock(CMutexLock* pLock) : m_pLock(pLock) {
    if (m_pLock != nullptr) m_pLock->Lock();
}

CAutoLock::~CAutoLock() {
    Release();
}

void CAutoLock::Release() {
    if (m_pLock != nullptr) {
        m_pLock->Unlock();
        m_pLock = nullptr;
    }
}
