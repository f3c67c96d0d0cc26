#pragma once

#include <mutex>

// The re-entrant critical section of every layer: the same thread may take it again. The foundation uses it
// under this name, the network libraries as CNetLock.
class CMutexLock {
public:
    CMutexLock() = default;
    virtual ~CMutexLock() = default;

    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
