/*
 * A horizontal slider drawn from one bitmap for the channel and an optional second one for the
 * part up to the position. Map translates between pixels and positions, for painting as well as
 * for the mouse. Dragging goes through Follow, which posts WM_BITMAPSLIDER_MOVING to the parent;
 * releasing the button or using a key posts WM_BITMAPSLIDER_MOVED. Positions set by the program
 * through SetPos are not posted.
 */
#include "controls/BitmapSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "controls/ControlsEnv.h"
#include "controls/Drawing.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/Window.h"

namespace controls {

QString ResourceBitmapName(UINT id) {
    return QStringLiteral("res_%1.png").arg(id);
}

// Returns a null pixmap when the picture cannot be read. With transparent set, pixels of the key
// colour become see-through. The colour 0xFF000000 stands for "take the key from pixel (x, y)", or
// from (0, 0) when that point lies outside the picture.
QPixmap LoadResourceBitmap(UINT id, bool transparent, COLORREF colour, int x, int y) {
    QImage image = platform::ui::ReadPictureFile(SkinFile(ResourceBitmapName(id)), platform::ui::kButtonPicture);
    if (image.isNull()) return QPixmap();
    if (!transparent) return QPixmap::fromImage(image);
    // The loop reads each line as 32-bit pixels and needs an alpha channel to clear, so other
    // formats are converted first.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key =
        colour == 0xFF000000 ? (image.valid(x, y) ? image.pixel(x, y) : image.pixel(0, 0)) : ToQColor(colour).rgb();
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            // Alpha is masked out, so only red, green and blue have to match; writing 0 makes the
            // pixel fully transparent.
            if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF)) line[col] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace controls

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

// Drops the old bitmaps first, so a failed load leaves the slider without any and returns FALSE. A
// channelId of 0 removes them on purpose and returns TRUE; an activeId of 0 means a channel
// without an active part. On success the widget takes the size of the channel bitmap.
BOOL CBitmapSlider::SetBitmapChannel(UINT channelId, UINT activeId, BOOL transparent, COLORREF colour, int x, int y) {
    m_channel = QPixmap();
    m_active = QPixmap();
    m_bChannel = false;
    m_bChannelActive = false;
    if (channelId == 0) {
        update();
        return TRUE;
    }
    QPixmap channel = controls::LoadResourceBitmap(channelId, transparent, colour, x, y);
    if (channel.isNull()) return FALSE;
    if (activeId != 0) {
        QPixmap active = controls::LoadResourceBitmap(activeId, transparent, colour, x, y);
        if (active.isNull()) return FALSE;
        m_active = active;
        m_bChannelActive = true;
    }
    m_channel = channel;
    m_nWidth = channel.width();
    m_nHeight = channel.height();
    resize(m_nWidth, m_nHeight);
    m_bChannel = true;
    update();
    return TRUE;
}

void CBitmapSlider::SetRangeMin(int min, BOOL redraw) {
    m_nMin = min;
    if (redraw) update();
}

void CBitmapSlider::SetRangeMax(int max, BOOL redraw) {
    m_nMax = max;
    if (redraw) update();
}

void CBitmapSlider::SetRange(int min, int max, BOOL redraw) {
    // The first call does not redraw, so at most one repaint is asked for, with both limits in
    // place.
    SetRangeMin(min, FALSE);
    SetRangeMax(max, redraw);
}

// Clamps to the limits in force at the call, so set the range before the position.
void CBitmapSlider::SetPos(int pos) {
    m_nPos = controls::ClampSliderPos(pos, m_nMin, m_nMax);
    update();
}

int CBitmapSlider::SetPageSize(int size) {
    const int previous = m_nPage;
    m_nPage = size;
    return previous;
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
    m_nMarginLeft = left;
    m_nMarginTop = top;
    m_nMarginRight = right;
    m_nMarginBottom = bottom;
}

controls::BitmapSliderMap CBitmapSlider::Map() const {
    controls::BitmapSliderMap map;
    map.min = m_nMin;
    map.max = m_nMax;
    // With a channel bitmap its own width counts, not the widget's, so pixels keep matching the
    // picture if a layout resizes the widget.
    map.width = m_bChannel ? m_nWidth : width();
    map.marginLeft = m_nMarginLeft;
    map.marginRight = m_nMarginRight;
    return map;
}

// The message is queued, not sent: the parent handles it later and gets the position of the moment
// of posting, with the control id in WPARAM.
void CBitmapSlider::Post(UINT message) {
    if (parentWidget() == nullptr) return;
    ::PostMessage(platform::ui::HwndOf(parentWidget()), message, static_cast<WPARAM>(platform::ui::GetDlgCtrlID(this)),
                  m_nPos);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_bChannel) {
        if (m_bChannelActive) {
            // The two bitmaps meet at the pixel of the position: a split of 40 in a width of 100
            // takes pixels 0 to 39 from the active one and 40 to 99 from the channel.
            const int split = Map().PixelOf(m_nPos);
            p.drawPixmap(QPoint(0, 0), m_active, QRect(0, 0, split, m_active.height()));
            p.drawPixmap(QPoint(split, 0), m_channel, QRect(split, 0, m_channel.width() - split, m_channel.height()));
        } else {
            p.drawPixmap(0, 0, m_channel);
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CBitmapSlider::Follow(int x) {
    const controls::BitmapSliderMap map = Map();
    const int at = map.ClampPixel(x);
    // Compares pixels, not positions. When the range has more steps than the channel has pixels,
    // several positions share one pixel, and a click there would otherwise shift the value; it
    // also keeps small mouse moves from flooding the parent.
    if (at == map.PixelOf(m_nPos)) return;
    m_nPos = controls::ClampSliderPos(map.PositionOf(at), m_nMin, m_nMax);
    update();
    Post(WM_BITMAPSLIDER_MOVING);
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = true;
    Follow(event->position().toPoint().x());
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (m_bDragging) Follow(event->position().toPoint().x());
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_bDragging = false;
    update();
    // Posted on every release of the left button, even if the position did not change, so the
    // parent can take it as the end of the drag.
    Post(WM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
    // Worked out on a copy that may leave the range; SetPos clamps it. MOVED is posted even when
    // the position was already at its end.
    int pos = m_nPos;
    switch (event->key()) {
        case Qt::Key_PageUp:
            pos -= m_nPage;
            break;
        case Qt::Key_PageDown:
            pos += m_nPage;
            break;
        case Qt::Key_End:
            pos = m_nMax;
            break;
        case Qt::Key_Home:
            pos = m_nMin;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            ++pos;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            --pos;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    SetPos(pos);
    Post(WM_BITMAPSLIDER_MOVED);
}

void CBitmapSlider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void CBitmapSlider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
