/*
 * Wraps the screens Qt reports as numbered monitors. CMonitors takes its list once, when
 * constructed, while GetMonitorCount asks Qt anew, so the two can differ after a screen is plugged
 * in or removed.
 */
#include "controls/Monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

int GetMonitorCount() {
    return static_cast<int>(QGuiApplication::screens().size());
}

void CMonitor::GetMonitorRect(QRect& rect) const {
    rect = m_screen ? m_screen->geometry() : QRect();
}

bool CMonitor::IsPrimaryMonitor() const {
    // Without the first test, a monitor with no screen would count as primary when Qt has no
    // primary screen either.
    return m_screen && m_screen == QGuiApplication::primaryScreen();
}

void CMonitor::MoveWindowToRect(QWidget* window, const QRect& rect) {
    if (window) window->setGeometry(rect);
}

CMonitors::CMonitors() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    m_monitors.reserve(static_cast<size_t>(screens.size()));
    for (QScreen* screen : screens) m_monitors.push_back(std::make_unique<CMonitor>(screen));
}

CMonitor CMonitors::GetMonitor(int index) const {
    // A bad index yields a default monitor instead of failing.
    if (index < 0 || index >= GetCount()) return CMonitor();
    return *m_monitors[static_cast<size_t>(index)];
}
