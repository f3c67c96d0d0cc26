#pragma once

#include <mutex>

#include "platform/Sync.h"

// A worker thread with a manual-reset stop event. The worker polls the stop event (IsStopSignalled or
// WaitStop) and ends on its own; Stop signals the event and joins. A thread is never terminated forcibly:
// when it has not ended within the time given to Stop, Stop logs that and keeps waiting, so no worker ever
// outlives its owner. Start and Stop belong to the owner's thread and are not locked.
class CThreadBase {
public:
    using StartCallback = DWORD (*)(void* pUser);

    CThreadBase();
    // Joins a thread still held (owners call Stop first; this is the last resort that keeps the worker from
    // running on a freed object), then closes the stop event.
    virtual ~CThreadBase();

    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Starts the worker: the callback with the user pointer, or Run when the callback is null.
    // Returns 0 when a thread is already held (even one that has ended by itself) or creation fails, else 1.
    DWORD Start(StartCallback pfnStart = nullptr, void* pUser = nullptr);
    // Signals the stop event and waits for the worker (INFINITE = without limit; after a finite wait that
    // expires it goes on waiting, see above). Returns 0 when no thread was held, else 1. The stop event
    // stays signalled until the next Start. Called on the worker itself, it only signals and returns 0.
    DWORD Stop(DWORD nWaitMs = INFINITE);

    // True while a thread handle is held (from Start to Stop).
    bool IsStarted() const { return m_hThread != nullptr; }
    DWORD GetThreadId() const { return m_nThreadId; }
    HANDLE GetStopEvent() const { return m_hStopEvent; }
    // Zero-time poll of the stop event, for worker loops.
    bool IsStopSignalled() const;
    // Waits up to nWaitMs for the stop event; true when it is signalled.
    bool WaitStop(DWORD nWaitMs) const;

protected:
    // Body used when Start was given no callback; the base version returns 0 at once.
    virtual DWORD Run();

private:
    static DWORD ThreadProc(void* pSelf);

    std::mutex m_startGate;  // held by Start while it creates the thread and stores handle and id
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadId = 0;
    HANDLE m_hStopEvent = nullptr;
    StartCallback m_pfnStart = nullptr;
    void* m_pUser = nullptr;
};
