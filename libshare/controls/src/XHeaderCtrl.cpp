/*
 * Paints a column header flat, in palette colours: background, then each visible column's text and
 * divider in display order, then a frame round the columns. The same drawing code serves both
 * paths, through a memory buffer or straight onto the viewport, as m_bDoubleBuffer chooses.
 */
#include "controls/XHeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/MemDCEx.h"
#include "controls/MultiListRules.h"

CXHeaderCtrl::CXHeaderCtrl(QWidget* parent) : CHeaderCtrl(parent) {}

void CXHeaderCtrl::DrawItem(QPainter* dc, const QRect& rect, int index) {
    HDITEM item;
    item.mask = HDI_TEXT | HDI_FORMAT;
    GetItem(index, &item);
    // Leaves the background alone when the column is too narrow for its margins, has no text or is
    // not marked as a string.
    if (rect.width() <= 0 || item.text.isEmpty() || !(item.fmt & HDF_STRING)) return;
    dc->setPen(palette().color(QPalette::ButtonText));
    const QString text = dc->fontMetrics().elidedText(item.text, Qt::ElideRight, rect.width());
    dc->fillRect(rect, palette().color(QPalette::Button));
    dc->drawText(rect, controls::AlignmentOfFormat(item.fmt) | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CXHeaderCtrl::DrawHeader(QPainter* dc) {
    const QRect clip = viewport()->rect();
    dc->fillRect(clip, palette().color(QPalette::Button));
    // Set before the loop because DrawItem shortens each text by the metrics of the painter's
    // current font.
    dc->setFont(font());
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Mid);
    int total = 0;
    for (int order = 0; order < count(); ++order) {
        // The loop counts places on screen; after the user has moved columns these differ from the
        // column numbers that the item calls take.
        const int index = OrderToIndex(order);
        if (isSectionHidden(index)) continue;
        RECT r{};
        GetItemRect(index, &r);
        if (!(ItemFormat(index) & HDF_OWNERDRAW)) {
            // RECT excludes its right and bottom edges and QRect's corners include them, hence the
            // -1; the text width comes to the column's width less twice kSpacing.
            DrawItem(dc, QRect(QPoint(r.left + kSpacing, r.top), QPoint(r.right - kSpacing - 1, r.bottom - 1)), index);
        }
        if (order < count() - 1 && m_bDividerLines) {
            dc->setPen(shadow);
            dc->drawLine(r.right - 1, r.top + 2, r.right - 1, r.bottom - 3);
            dc->setPen(highlight);
            // The light line falls on the first pixel of the next column, beside the dark one on
            // the last pixel of this one.
            dc->drawLine(r.right, r.top + 2, r.right, r.bottom - 3);
        }
        // Owner-drawn columns count too, hidden ones do not: visible widths of 100 and 150 in a
        // viewport of 200 total 250, and the frame is cut to 200.
        total += sectionSize(index);
    }
    if (total > 0) {
        const QRect frame(0, 0, std::min(total, clip.width()), height());
        dc->setPen(highlight);
        dc->drawLine(frame.topLeft(), frame.topRight());
        dc->drawLine(frame.topLeft(), frame.bottomLeft());
        // The dark lines come last and so own the corners they share with the light ones.
        dc->setPen(shadow);
        dc->drawLine(frame.bottomLeft(), frame.bottomRight());
        dc->drawLine(frame.topRight(), frame.bottomRight());
    }
}

void CXHeaderCtrl::paintEvent(QPaintEvent*) {
    QPainter screen(viewport());
    if (m_bDoubleBuffer) {
        CMemDCEx dc(&screen, viewport()->rect());
        DrawHeader(dc);
    } else {
        DrawHeader(&screen);
    }
}

void CXHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is a second single click: a double click on a divider does not fit the column.
    mousePressEvent(event);
}
