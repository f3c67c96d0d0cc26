/*
 * Moves a window by mouse events on one of its strips. Press either gives the move to the system
 * or grabs the mouse; Move and Release then shift the window by the pointer's way since m_last.
 */
#include "frame/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void CWindowDrag::Press(QWidget* strip, QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_bDragging) return;
    QWidget* window = strip->window();
    // When the system takes over, m_bDragging stays false, so Move and Release do nothing.
    if (window->windowHandle() && window->windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_last = event->globalPosition().toPoint();
    strip->grabMouse();
}

void CWindowDrag::Move(QWidget* strip, QMouseEvent* event) {
    if (!m_bDragging || event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
    const QPoint now = event->globalPosition().toPoint();
    strip->window()->move(strip->window()->pos() + (now - m_last));
    m_last = now;
}

void CWindowDrag::Release(QWidget* strip, QMouseEvent* event) {
    if (!m_bDragging || event->button() != Qt::LeftButton) return;
    const QPoint now = event->globalPosition().toPoint();
    strip->window()->move(strip->window()->pos() + (now - m_last));
    m_bDragging = false;
    strip->releaseMouse();
    strip->setFocus();
}
