#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/WinTypes.h"

// The worker thread of every layer, with a manual-reset stop event. The foundation uses it under this name,
// the network libraries as CThreadWrapper.
//
// The worker polls the stop event (IsStopSignalled, WaitStop) and ends on its own; the event is also a
// descriptor (StopFd) that socket waits watch, so a Stop interrupts every blocking wait. A thread is never
// terminated forcibly: Stop signals the event and joins; when the thread has not ended within the time given,
// Stop says so in the log and keeps waiting, so no worker outlives its owner.
//
// A Stop called on the worker itself (from inside one of its callbacks) cannot join: it signals the event and
// returns, the worker ends when its routine returns, and the next Start, Stop or the destructor on another
// thread joins it. The same holds for deleting the owner from inside its own worker: ReleaseOnExit hands the
// deletion to the worker, which runs it once its routine has returned.
//
// Start and Stop belong to the owner and are not locked against each other; the worker only reads the stop
// event and its routine's arguments.
class CThreadBase {
public:
    using StartCallback = DWORD (*)(void* pUser);

    CThreadBase();
    // Joins a thread still held (owners call Stop first); on the worker itself the ending thread is let go.
    virtual ~CThreadBase();

    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Resets the stop event and starts the worker: the callback with the user pointer, or Run when the callback
    // is null. 1 started; 0 when a thread is held (running, or ended by itself and not yet stopped), when called
    // on the worker itself, or when no thread can be made. A thread that was asked to stop is joined first.
    DWORD Start(StartCallback pfnStart = nullptr, void* pUser = nullptr);
    // Signals the stop event and waits for the worker (INFINITE = without limit; a finite wait that expires is
    // logged and the wait goes on). 0 when no thread was held, else 1. On the worker itself it only signals
    // (1 the first time, 0 after). The stop event stays signalled until the next Start.
    DWORD Stop(DWORD nWaitMs = INFINITE);

    // True from Start until Stop, also when the thread has ended by itself; false once a thread that was asked
    // to stop has returned from its routine.
    bool IsStarted() const;
    // True while the routine has not yet returned.
    bool IsRunning() const { return m_bRunning.load(); }
    DWORD GetThreadId() const { return m_nThreadId.load(); }
    // True on the worker thread itself.
    bool IsCurrentThread() const;

    // Whether the stop event is signalled, for worker loops (a flag read, no system call: loops ask per item).
    bool IsStopSignalled() const { return m_nStopFd < 0 || m_bStopSignalled.load(std::memory_order_acquire); }
    // Waits up to nWaitMs for the stop event; true when it is signalled.
    bool WaitStop(DWORD nWaitMs) const;
    // Signals the stop event without waiting (the owner joins later with Stop).
    void SetStop();
    // A descriptor that is readable while the stop event is signalled.
    int StopFd() const { return m_nStopFd; }

    // On the worker itself: signals the stop event and has the worker call pfnRelease(pObject) as its last act,
    // after its routine has returned (the owner deletes itself there, this object with it). False, doing
    // nothing, on any other thread.
    bool ReleaseOnExit(void (*pfnRelease)(void*), void* pObject);

    // Threads of this class whose routine has not yet returned, in this module (tests wait for it to fall).
    static int RunningCount();

protected:
    // Body used when Start was given no callback; the base version returns 0 at once.
    virtual DWORD Run();

private:
    void ThreadMain();
    void Join();
    void ResetStop();

    int m_nStopFd = -1;
    std::thread m_thread;
    std::atomic<DWORD> m_nThreadId{0};
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bStopAsked{false};
    std::atomic<bool> m_bStopSignalled{false};  // mirrors the stop event
    StartCallback m_pfnStart = nullptr;
    void* m_pUser = nullptr;
    // Worker only: what it runs after its routine (ReleaseOnExit).
    void (*m_pfnRelease)(void*) = nullptr;
    void* m_pReleaseObject = nullptr;

    std::mutex m_startGate;  // held by Start until it is done with the object
    // The end of the routine, for a Stop with a finite wait.
    std::mutex m_endLock;
    std::condition_variable m_ended;
};
