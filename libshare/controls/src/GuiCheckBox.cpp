/*
 * Check box that paints itself: a box up to 13 pixels high, a caption beside it and a tick made of
 * three strokes. ComputeCheckBoxGeometry places box and caption, and paintEvent draws from its
 * result. The state is kept in m_bChecked, which SetCheck sets and a left release inside the
 * widget toggles after clicked() has gone out.
 */
#include "controls/GuiCheckBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"

namespace controls {

CheckBoxGeometry ComputeCheckBoxGeometry(QSize item, bool leftText) {
    const int w = item.width();
    const int h = item.height();
    int top = 0;
    int bottom = h;
    // Centres the box in a higher item: height 20 gives top 3 and bottom 16. An item of 13 or less
    // gives the box its full height.
    if (h > 13) {
        top = (h - 13) / 2;
        bottom = top + 13;
    }
    CheckBoxGeometry g;
    if (leftText) {
        g.box = ToQRect(RECT{w - 13, top, w, bottom});
        g.captionX = 0;
    } else {
        g.box = ToQRect(RECT{0, top, 13, bottom});
        // Leaves a gap of 4 pixels after the 13-pixel box; sizeHint counts on the same 17.
        g.captionX = 17;
    }
    return g;
}

std::array<std::array<QPoint, 3>, 3> CheckBoxTickStrokes(const QRect& box) {
    // Inside the box shrunk by 2, as Windows rectangles (right and bottom exclusive).
    const RECT r = ToRECT(box);
    const int l = r.left + 2;
    const int t = r.top + 2;
    const int rr = r.right - 2;
    const int b = r.bottom - 2;
    // For a 13-pixel box at 0,0 the limits are 2 and 11 and m is 6, so the first stroke runs from
    // (3,7) through (5,9) to (10,4). The other two lie one and two pixels higher, which thickens
    // the tick.
    const int m = t + (b - t) / 2;
    return {{{QPoint(l + 1, m + 1), QPoint(l + 3, b - 2), QPoint(rr - 1, t + 2)},
             {QPoint(l + 1, m), QPoint(l + 3, b - 3), QPoint(rr - 1, t + 1)},
             {QPoint(l + 1, m - 1), QPoint(l + 3, b - 4), QPoint(rr - 1, t)}}};
}

}  // namespace controls

namespace {
COLORREF FromQColor(const QColor& c) {
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
}  // namespace

CGuiCheckBox::CGuiCheckBox(QWidget* parent) : QAbstractButton(parent) {
    m_crFrame = FromQColor(palette().color(QPalette::Highlight));
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void CGuiCheckBox::SetCheck(int state) {
    m_bChecked = state;
    update();
}

void CGuiCheckBox::SetTextColor(COLORREF colour) {
    m_crText = colour;
}

void CGuiCheckBox::SetLeftText(bool leftText) {
    m_leftText = leftText;
    update();
}

void CGuiCheckBox::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    const auto g = controls::ComputeCheckBoxGeometry(size(), m_leftText);
    dc.setPen(ToQColor(m_crFrame));
    dc.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more to the right and below, hence the
    // smaller rectangle.
    dc.drawRect(g.box.adjusted(0, 0, -1, -1));
    dc.fillRect(g.box.adjusted(1, 1, -1, -1), palette().color(QPalette::Light));

    dc.setFont(g_globalFont.GetNormalFont());
    const QString caption = text();
    if (!caption.isEmpty()) {
        const QRect area(g.captionX, 0, width() - g.captionX, height());
        // A disabled caption starts level with the top of the box, while an enabled one is centred
        // in the full height.
        if (!isEnabled()) {
            dc.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
            dc.drawText(QRect(g.captionX, g.box.top(), width() - g.captionX, height() - g.box.top()),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption);
        } else {
            dc.setPen(ToQColor(m_crText));
            dc.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        }
    }
    if (m_bChecked != 0) {
        for (const auto& stroke : controls::CheckBoxTickStrokes(g.box)) {
            // Windows lines leave out their last point.
            DrawLine(&dc, POINT{stroke[0].x(), stroke[0].y()}, POINT{stroke[1].x(), stroke[1].y()}, m_crTick);
            DrawLine(&dc, POINT{stroke[1].x(), stroke[1].y()}, POINT{stroke[2].x(), stroke[2].y()}, m_crTick);
        }
    }
}

void CGuiCheckBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The base emits clicked() for a release inside: the handler sees the state before the click.
    QAbstractButton::mouseReleaseEvent(event);
    if (inside) {
        // Toggles the state as the clicked() handler left it, so a value set there with SetCheck
        // is flipped too. Any state other than 1 becomes 1.
        m_bChecked = m_bChecked == 1 ? 0 : 1;
        repaint();
    }
}

QSize CGuiCheckBox::sizeHint() const {
    const QFontMetrics metrics(g_globalFont.GetNormalFont());
    return QSize(17 + metrics.horizontalAdvance(text()) + 2, std::max(15, metrics.height()));
}
