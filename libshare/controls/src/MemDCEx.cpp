/*
 * Lets callers paint into a transparent pixmap that the destructor copies to the target in one
 * step. For a printer, a missing device or an empty area, m_painter is the target itself and the
 * destructor does nothing.
 */
#include "controls/MemDCEx.h"

#include <QPaintDevice>

CMemDCEx::CMemDCEx(QPainter* target, const QRect& rect, bool) : m_target(target), m_rect(rect) {
    QPaintDevice* device = target != nullptr ? target->device() : nullptr;
    if (device == nullptr || device->devType() == QInternal::Printer) {
        m_offScreen = false;
        m_painter = target;
        return;
    }
    if (m_rect.isEmpty()) {
        m_rect = target->hasClipping() ? target->clipBoundingRect().toAlignedRect()
                                       : QRect(0, 0, device->width(), device->height());
    }
    if (m_rect.isEmpty()) {  // nothing to paint into: draw straight to the target
        m_offScreen = false;
        m_painter = target;
        return;
    }
    const qreal ratio = device->devicePixelRatioF();
    // The pixmap is sized in device pixels: a 100 by 50 area at ratio 2 needs 200 by 100.
    m_bitmap = QPixmap(m_rect.size() * ratio);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(Qt::transparent);
    m_own = std::make_unique<QPainter>(&m_bitmap);
    // Callers keep using the target's coordinates; the area's top left corner lands on pixel 0, 0.
    m_own->translate(-m_rect.topLeft());
    m_own->setFont(target->font());
    m_painter = m_own.get();
}

CMemDCEx::~CMemDCEx() {
    if (!m_offScreen) return;
    // Painting on the pixmap has to end before it is drawn elsewhere.
    m_own->end();
    m_target->drawPixmap(m_rect.topLeft(), m_bitmap);
}
