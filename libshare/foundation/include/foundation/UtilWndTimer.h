#pragma once

#include <memory>

#include "platform/WinTypes.h"

class QTimer;

// A periodic timer for window-less objects, firing its callback inside the event loop of the thread that
// created it (the UI thread). Each object has its own timer and interval; Run(true) starts it, Run(false)
// stops it. Used on its creating thread only.
class CUtilWndTimer {
public:
    using Callback = void (*)(void* pUser, CUtilWndTimer* pTimer);

    static constexpr DWORD kDefaultIntervalMs = 1000;

    CUtilWndTimer();
    virtual ~CUtilWndTimer();

    CUtilWndTimer(const CUtilWndTimer&) = delete;
    CUtilWndTimer& operator=(const CUtilWndTimer&) = delete;

    // Interval of the next Run(true).
    void SetInterval(DWORD nIntervalMs) { m_nIntervalMs = nIntervalMs; }
    DWORD GetInterval() const { return m_nIntervalMs; }
    void SetCallback(void* pUser, Callback pfn);
    void Run(bool bRun);
    bool IsRunning() const { return m_bRunning; }
    // Calls the callback with the user data and this object, when a callback is set.
    void Fire();
    // Drops the timer for good; returns 0 when it was already gone, else 1. Run does nothing afterwards.
    int DestroyWindow();

private:
    DWORD m_nIntervalMs = kDefaultIntervalMs;
    bool m_bRunning = false;
    std::unique_ptr<QTimer> m_timer;
    void* m_pUser = nullptr;
    Callback m_pfn = nullptr;
};
