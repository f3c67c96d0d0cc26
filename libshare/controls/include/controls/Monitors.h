#pragma once

// The display monitors of the desktop, as Qt's screens. CMonitors takes the list once at construction, in
// the system's order; a screen attached later is not in it, and one detached later reports an empty
// rectangle. UI thread only.

#include <QPointer>
#include <QScreen>
#include <QRect>

#include <memory>
#include <vector>

class QScreen;
class QWidget;

// Number of display monitors the system reports now.
int GetMonitorCount();

class CMonitor {
public:
    CMonitor() = default;
    explicit CMonitor(QScreen* screen) : m_screen(screen) {}
    virtual ~CMonitor() = default;
    CMonitor(const CMonitor&) = default;
    CMonitor& operator=(const CMonitor&) = default;

    QScreen* GetScreen() const { return m_screen.data(); }
    // The monitor's whole rectangle in virtual-desktop coordinates (not its work area); empty without one.
    void GetMonitorRect(QRect& rect) const;
    bool IsPrimaryMonitor() const;
    // Moves the window over the rectangle (left, top, width, height), without repainting.
    static void MoveWindowToRect(QWidget* window, const QRect& rect);

private:
    QPointer<QScreen> m_screen;
};

class CMonitors {
public:
    CMonitors();
    virtual ~CMonitors() = default;
    CMonitors(const CMonitors&) = delete;
    CMonitors& operator=(const CMonitors&) = delete;

    int GetCount() const { return static_cast<int>(m_monitors.size()); }
    // A copy of the monitor at index; a monitor without a screen when index is outside 0 .. count - 1.
    CMonitor GetMonitor(int index) const;

private:
    std::vector<std::unique_ptr<CMonitor>> m_monitors;
};
