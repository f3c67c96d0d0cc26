#pragma once

// Dragging the frameless main window by one of its strips (top bar, bottom strip). The window manager
// moves the window where it can (QWindow::startSystemMove); elsewhere the strip moves it with the pointer
// while the left button alone is held. UI thread only.

#include <QPoint>

class QMouseEvent;
class QWidget;

class CWindowDrag {
public:
    // A left-button press on the strip: starts a drag unless one runs.
    void Press(QWidget* strip, QMouseEvent* event);
    // Shifts the window by the pointer's movement while the left button alone is held.
    void Move(QWidget* strip, QMouseEvent* event);
    // The last shift; the drag ends and the strip gets the focus.
    void Release(QWidget* strip, QMouseEvent* event);
    bool IsDragging() const { return m_bDragging; }

private:
    bool m_bDragging = false;
    QPoint m_last;
};
