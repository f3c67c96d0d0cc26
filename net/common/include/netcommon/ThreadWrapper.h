#pragma once

#include <atomic>
#include <thread>

#include "platform/WinTypes.h"

namespace netcommon {

// The worker thread of the network libraries, with a manual-reset stop event.
//
// The stop event is an eventfd: workers test it with a zero wait in every loop pass, sleep by waiting on it,
// and hand StopFd() to the socket waits (NetSocket.h) so that a Stop interrupts every blocking wait. A thread
// is never terminated forcibly: Stop signals the event and joins.
//
// Start, Stop and the destructor are called by the owner of the worker; the thread itself only reads the
// stop event.
class CThreadWrapper {
public:
    using Routine = int (*)(void* user);

    CThreadWrapper();
    virtual ~CThreadWrapper();  // stops a running thread
    CThreadWrapper(const CThreadWrapper&) = delete;
    CThreadWrapper& operator=(const CThreadWrapper&) = delete;

    // Resets the stop event and starts the thread, which calls routine(user), or Run when routine is null.
    // 1 started; 0 when a thread object already exists (running or ended but not yet stopped) or cannot be made.
    int Start(Routine routine, void* user);
    // Signals the stop event and waits until the thread has ended. 0 when no thread exists, else 1. The wait
    // is not cut at nTimeoutMs: every wait of a worker watches the stop event, so the thread ends promptly;
    // a thread that overruns the given time is reported through DebugTrace. The stop event stays set.
    int Stop(DWORD nTimeoutMs);

    // True when the stop event is set (zero wait).
    bool IsStopSet() const;
    // Waits up to nTimeoutMs for the stop event; true when it is set.
    bool WaitStop(DWORD nTimeoutMs) const;
    // Sets the stop event without waiting (the owner joins later with Stop).
    void SetStop();
    // A descriptor that is readable while the stop event is set.
    int StopFd() const { return m_stopFd; }
    // True between Start and Stop (the thread may already have returned).
    bool HasThread() const { return m_thread.joinable(); }
    // True while the thread function has not yet returned.
    bool IsRunning() const { return m_running.load(); }

protected:
    // The routine used when Start gets none; the base returns 0 at once.
    virtual int Run();

private:
    void ResetStop();
    void ThreadMain();

    int m_stopFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    Routine m_routine = nullptr;
    void* m_user = nullptr;
};

}  // namespace netcommon
