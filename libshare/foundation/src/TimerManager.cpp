/*
 * Runs named one-shot timers and two idle checks on a single worker thread. AddTimer and HasTimer
 * work on m_timers under m_lock, and DoPass, repeated by WorkerProc until stopped, fires and
 * removes what is due, then compares the last input tick with the idle limits. Callbacks therefore
 * run on the worker thread, and they and their sources should be set before Start.
 */
#include "foundation/TimerManager.h"

#include <cstdint>

#include "foundation/AutoLock.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/TimeUtil.h"
#include "platform/Time.h"

CTimerManager g_TimerManager;

namespace {

// Due when the counter has reached the due tick, counted modulo 2^32 so the wrap does not fire early.
bool IsDue(DWORD nNow, DWORD nDue) {
    // With nNow 0xFFFFFFF0 and nDue 0x10 the difference is -32, so the timer is not due yet,
    // although nNow is the larger number. Delays must stay below 2^31 ms, about 24 days, or they
    // look already due.
    return static_cast<int32_t>(nNow - nDue) >= 0;
}

}  // namespace

CTimerManager::~CTimerManager() {
    // Ends the worker before the members it uses are destroyed.
    Stop();
}

void CTimerManager::Start() {
    if (m_worker.IsStarted()) return;
    m_worker.Start(&CTimerManager::WorkerProc, this);
}

void CTimerManager::Stop() {
    m_worker.Stop(INFINITE);
}

// Takes no lock, although the worker reads these fields.
void CTimerManager::SetTimerCallback(TimerCallback pfn, void* pUser) {
    m_pfnTimer = pfn;
    m_pTimerUser = pUser;
}

void CTimerManager::SetVideoIdleCallback(IdleCallback pfn, void* pUser) {
    m_pfnVideoIdle = pfn;
    m_pVideoIdleUser = pUser;
}

void CTimerManager::SetLogoutIdleCallback(IdleCallback pfn, void* pUser) {
    m_pfnLogoutIdle = pfn;
    m_pLogoutIdleUser = pUser;
}

void CTimerManager::SetIdleTimeSources(IdleTimeSource pfnVideoSec, IdleTimeSource pfnLogoutSec) {
    m_pfnVideoIdleSec = pfnVideoSec;
    m_pfnLogoutIdleSec = pfnLogoutSec;
}

// Returns 1 for a new timer and 0 when an existing one was moved. Added at tick 1000 with 500 ms,
// it is due at 1500 with a span of 500; added again at 1200, it is due at 1700 with a span of 700.
int CTimerManager::AddTimer(const QString& name, DWORD nDelayMs) {
    CAutoLock guard(&m_lock);
    const DWORD nNow = GetTickCount();
    const DWORD nDue = nNow + nDelayMs;
    auto it = m_timers.find(name);
    if (it == m_timers.end()) {
        m_timers.emplace(name, Schedule{nDue, nDelayMs});
        return 1;
    }
    // The span keeps measuring from the first AddTimer of this timer to its due tick.
    it->second.nSpanMs += nDue - it->second.nDueTick;
    it->second.nDueTick = nDue;
    return 0;
}

int CTimerManager::HasTimer(const QString& name) {
    CAutoLock guard(&m_lock);
    return m_timers.count(name) != 0 ? 1 : 0;
}

void CTimerManager::DoPass() {
    {
        CAutoLock guard(&m_lock);
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (!IsDue(GetTickCount(), it->second.nDueTick)) {
                ++it;
                continue;
            }
            // Called with m_lock held, so other threads wait in AddTimer and HasTimer until it
            // returns. The entry is erased only afterwards because the callback receives its name
            // and a pointer to its span.
            if (m_pfnTimer != nullptr) m_pfnTimer(m_pTimerUser, it->first, &it->second.nSpanMs);
            it = m_timers.erase(it);
        }
    }

    // Without the application's last-input tick there is nothing to measure idleness against.
    if (m_pfnLastInput == nullptr) return;
    const DWORD nLastInput = m_pfnLastInput();
    const int nVideoSec = m_pfnVideoIdleSec != nullptr ? m_pfnVideoIdleSec() : g_ConfigLumivoINI.GetVideoAutoClose();
    const DWORD nVideoMs = static_cast<DWORD>(nVideoSec) * 1000u;
    // A limit of 0 turns the check off. Nothing records that the callback ran, so it is repeated
    // on each pass while the idleness lasts; the logout check works the same way.
    if (nVideoMs != 0 && HasTickElapsed(&nLastInput, nVideoMs)) {
        if (m_pfnVideoIdle != nullptr) m_pfnVideoIdle(m_pVideoIdleUser);
    }
    const int nLogoutSec = m_pfnLogoutIdleSec != nullptr ? m_pfnLogoutIdleSec() : g_ConfigLumivoINI.GetTimeLogout();
    const DWORD nLogoutMs = static_cast<DWORD>(nLogoutSec) * 1000u;
    // Unlike the video check, this one is also skipped while the last input tick is 0.
    if (nLogoutMs != 0 && nLastInput != 0 && HasTickElapsed(&nLastInput, nLogoutMs)) {
        if (m_pfnLogoutIdle != nullptr) m_pfnLogoutIdle(m_pLogoutIdleUser);
    }
}

DWORD CTimerManager::WorkerProc(void* pSelf) {
    auto* self = static_cast<CTimerManager*>(pSelf);
    while (!self->m_worker.IsStopSignalled()) {
        self->DoPass();
        // The pause between passes is a wait on the stop event, so Stop does not have to sit out
        // the interval.
        if (self->m_worker.WaitStop(self->m_timing.nPassIntervalMs)) break;
    }
    return 0;
}
