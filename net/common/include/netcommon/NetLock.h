#pragma once

#include <mutex>

namespace netcommon {

// The critical section of the network libraries: re-entrant for its owning thread.
class CNetLock {
public:
    CNetLock() = default;
    virtual ~CNetLock() = default;
    CNetLock(const CNetLock&) = delete;
    CNetLock& operator=(const CNetLock&) = delete;

    void Lock();
    void Unlock();

private:
    std::recursive_mutex m_mutex;
};

// Scope guard: enters the lock (when one is given) at construction and leaves it exactly once, at Unlock or
// at destruction, whichever comes first.
class CNetAutoLock {
public:
    explicit CNetAutoLock(CNetLock* lock);
    ~CNetAutoLock();
    CNetAutoLock(const CNetAutoLock&) = delete;
    CNetAutoLock& operator=(const CNetAutoLock&) = delete;

    void Unlock();

private:
    CNetLock* m_lock;
};

}  // namespace netcommon
