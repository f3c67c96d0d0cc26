#pragma once

#include <QString>

#include <map>

#include "foundation/MutexLock.h"
#include "foundation/StaticObject.h"
#include "foundation/ThreadBase.h"
#include "platform/WinTypes.h"

// One worker that, once a pass (every second), fires the named one-shot timers that are due and runs two
// idle checks against the time of the user's last input: video idle (the client settings' idle video close
// time) and logout idle (the auto-logout time). Time is the 32-bit millisecond counter GetTickCount, which
// tests replace with platform::SetTickSource; due times compare wrap-safe, so a timer armed just before the
// counter wraps fires on time.
//
// The timer callback runs on the worker with the manager's lock held, before the timer is removed: a
// callback that re-arms its own timer loses that re-arm, so receivers only hand the event on. The idle
// callbacks run without the lock, once every pass while the idle time lasts. Callback slots and sources are
// set before Start.
class CTimerManager : public CStaticObject<CTimerManager> {
public:
    // (user pointer, timer name, address of the timer's span in ms)
    using TimerCallback = void (*)(void* pUser, const QString& name, DWORD* pSpanMs);
    using IdleCallback = void (*)(void* pUser);
    // Tick of the user's last input (kept by the application object); 0 = none yet.
    using LastInputSource = DWORD (*)();
    // An idle time in seconds from the client settings; 0 = never.
    using IdleTimeSource = int (*)();

    // The pass interval; tests shorten it.
    struct Timing {
        DWORD nPassIntervalMs = 1000;
    };

    CTimerManager() = default;
    ~CTimerManager() override;

    // Starts the worker when it is not running.
    void Start();
    // Stops the worker and waits for it. Pending timers stay (and are dropped at exit).
    void Stop();

    void SetTimerCallback(TimerCallback pfn, void* pUser);
    void SetVideoIdleCallback(IdleCallback pfn, void* pUser);
    void SetLogoutIdleCallback(IdleCallback pfn, void* pUser);
    // The application's last-input tick; without it the idle checks do not run.
    void SetLastInputSource(LastInputSource pfn) { m_pfnLastInput = pfn; }
    // Defaults: the held idle video close time and "TimeLogout" of the client settings.
    void SetIdleTimeSources(IdleTimeSource pfnVideoSec, IdleTimeSource pfnLogoutSec);
    void SetTiming(const Timing& timing) { m_timing = timing; }

    // Schedules the timer nDelayMs from now and returns 1; when a timer of that name is pending, postpones
    // it to now + nDelayMs, grows its span by the amount its due time moved, and returns 0.
    int AddTimer(const QString& name, DWORD nDelayMs);
    // 1 when a timer of that name is pending, else 0.
    int HasTimer(const QString& name);

    // One pass of the worker (fires due timers, runs the idle checks); the worker calls it every interval.
    void DoPass();

private:
    struct Schedule {
        DWORD nDueTick = 0;
        DWORD nSpanMs = 0;
    };

    static DWORD WorkerProc(void* pSelf);

    CThreadBase m_worker;
    Timing m_timing;

    // Written before Start, read by the worker.
    TimerCallback m_pfnTimer = nullptr;
    void* m_pTimerUser = nullptr;
    IdleCallback m_pfnVideoIdle = nullptr;
    void* m_pVideoIdleUser = nullptr;
    IdleCallback m_pfnLogoutIdle = nullptr;
    void* m_pLogoutIdleUser = nullptr;
    LastInputSource m_pfnLastInput = nullptr;
    IdleTimeSource m_pfnVideoIdleSec = nullptr;
    IdleTimeSource m_pfnLogoutIdleSec = nullptr;

    // Guarded by m_lock.
    CMutexLock m_lock;
    std::map<QString, Schedule> m_timers;  // by name, compared by UTF-16 code units
};

// The one manager of the program, built with the static start-up.
extern CTimerManager g_TimerManager;
