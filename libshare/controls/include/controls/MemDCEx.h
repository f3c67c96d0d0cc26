#pragma once

// Flicker-free painting: a painter over an off-screen picture of a rectangle of the target, copied to the
// target in one block when the object goes out of scope. Callers draw with the target's coordinates.
//
// The off-screen picture starts transparent, so what the target already shows stays visible where nothing
// is drawn; "copy first" therefore needs no read-back and is accepted for the callers' sake. With a
// printer as target the object draws straight into it.

#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <memory>

class CMemDCEx {
public:
    // rect in the target's logical coordinates; an empty rect means the target's clip box (or its whole
    // device when it has no clip).
    CMemDCEx(QPainter* target, const QRect& rect = QRect(), bool copyFirst = false);
    ~CMemDCEx();

    CMemDCEx(const CMemDCEx&) = delete;
    CMemDCEx& operator=(const CMemDCEx&) = delete;

    QPainter* operator->() { return m_painter; }
    QPainter* Painter() { return m_painter; }
    operator QPainter*() { return m_painter; }
    const QRect& Rect() const { return m_rect; }
    bool IsOffScreen() const { return m_offScreen; }

private:
    QPainter* m_target;  // not owned
    QRect m_rect;
    bool m_offScreen = true;
    QPixmap m_bitmap;
    std::unique_ptr<QPainter> m_own;
    QPainter* m_painter = nullptr;
};
