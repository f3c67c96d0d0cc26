/*
 * Passes the ticks of a repeating QTimer to a plain callback, which gets the user pointer and this
 * object.
 */
#include "foundation/UtilWndTimer.h"

#include <QObject>
#include <QTimer>

CUtilWndTimer::CUtilWndTimer() : m_timer(std::make_unique<QTimer>()) {
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Fire(); });
}

CUtilWndTimer::~CUtilWndTimer() = default;

void CUtilWndTimer::SetCallback(void* pUser, Callback pfn) {
    m_pUser = pUser;
    m_pfn = pfn;
}

void CUtilWndTimer::Run(bool bRun) {
    if (!m_timer) return;
    if (bRun) {
        // Starting a running timer begins its interval again.
        m_timer->start(static_cast<int>(m_nIntervalMs));
    } else {
        m_timer->stop();
    }
    m_bRunning = bRun;
}

void CUtilWndTimer::Fire() {
    if (m_pfn != nullptr) m_pfn(m_pUser, this);
}

int CUtilWndTimer::DestroyWindow() {
    if (!m_timer) return 0;
    // Final: the constructor alone makes a timer, so later Run calls do nothing.
    m_timer.reset();
    m_bRunning = false;
    return 1;
}
