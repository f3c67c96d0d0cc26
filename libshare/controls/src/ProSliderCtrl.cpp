/*
 * Paints a QSlider in layers, back to front: an optional white background, a rounded channel, a
 * progress bar, and a thumb drawn either here or by the style. The progress position is separate
 * from the slider's value and has its own setters. Mouse moves and timer ticks change the stored
 * colours and ask for a repaint, which is where the colours take effect.
 */
#include "controls/ProSliderCtrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include "controls/Drawing.h"
#include "controls/SliderRules.h"

CProSliderCtrl::CProSliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    // Without tracking, moves arrive only while a button is down, and mouseMoveEvent could not
    // colour the thumb on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
}

COLORREF CProSliderCtrl::SetBkColor(COLORREF colour) {
    const COLORREF previous = m_crBk;
    m_crBk = colour;
    update();
    return previous;
}

// Only stored: the colour shows at the next paint, and the next mouse move replaces it with the
// hover or off colour.
COLORREF CProSliderCtrl::SetThumbColor(COLORREF colour) {
    const COLORREF previous = m_crThumb;
    m_crThumb = colour;
    return previous;
}

COLORREF CProSliderCtrl::SetProgressColor(COLORREF colour) {
    const COLORREF previous = m_crProgress;
    m_crProgress = colour;
    return previous;
}

COLORREF CProSliderCtrl::SetChannelColor(COLORREF colour) {
    const COLORREF previous = m_crChannel;
    m_crChannel = colour;
    return previous;
}

// Both ends are kept as 16-bit values, so they must lie within -32768..32767. No repaint is asked
// for here; SetProgressPos does that.
void CProSliderCtrl::SetProgressRange(int low, int high) {
    m_nProgressLow = static_cast<short>(low);
    m_nProgressHigh = static_cast<short>(high);
}

int CProSliderCtrl::SetProgressPos(int pos) {
    const int previous = m_nProgressPos;
    m_nProgressPos = pos;
    update();
    return previous;
}

QRect CProSliderCtrl::ChannelRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // A thin channel across the groove's middle, as the trackbar lays it out.
    if (orientation() == Qt::Horizontal) {
        const int mid = groove.center().y();
        // Eight pixels come off each end: a groove 200 wide from 0 gives a channel 184 wide from
        // 8.
        groove = QRect(groove.left() + 8, mid - 2, groove.width() - 16, 4);
    } else {
        const int mid = groove.center().x();
        groove = QRect(mid - 2, groove.top() + 8, 4, groove.height() - 16);
    }
    return groove;
}

QRect CProSliderCtrl::ProgressRect() const {
    const QRect rc = ChannelRect().adjusted(0, -1, 0, 1);
    if (orientation() == Qt::Horizontal) {
        const int end = controls::ProgressBarEnd(rc.width(), m_nProgressPos, m_nProgressHigh);
        // QRect corners are inclusive, hence end - 1. With a channel 184 wide and progress 50 of
        // 100, end is 9 + 92 = 101 and the bar covers pixels 9 to 100. A high of 0 gives end 9, an
        // empty rectangle that paintEvent skips.
        return QRect(QPoint(9, rc.top()), QPoint(end - 1, rc.bottom()));
    }
    const QRect wide = rc.adjusted(-6, 0, 6, 0);
    const int end = controls::ProgressBarEnd(wide.height(), m_nProgressPos, m_nProgressHigh);
    return QRect(QPoint(wide.left(), 9), QPoint(wide.right(), end - 1));
}

QRect CProSliderCtrl::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void CProSliderCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Pure white paints the background; any other colour lets the parent show through.
    if (m_crBk == RGB(255, 255, 255)) p.fillRect(rect(), Qt::white);
    const QRect channel = ChannelRect().adjusted(0, -1, 0, 1);
    // An edge keeps the channel visible on a background of its own colour (the playback bar's skin).
    p.setPen(ToQColor(m_crChannel).darker(130));
    p.setBrush(ToQColor(m_crChannel));
    p.drawRoundedRect(channel, 2, 2);
    p.setPen(Qt::NoPen);
    const QRect progress = ProgressRect();
    if (progress.width() > 0 && progress.height() > 0) {
        p.setBrush(ToQColor(m_crProgress));
        p.drawRoundedRect(progress, 2, 2);
    }
    if (m_bOwnThumb) {
        // Written to the field itself, so a held thumb loses the colour mouseMoveEvent picked
        // before this paint.
        if (isSliderDown()) m_crThumb = kThumbPressed;
        p.setPen(ToQColor(m_crThumb));
        p.setBrush(ToQColor(m_crThumb));
        p.drawRoundedRect(ThumbRect().adjusted(3, 3, -3, -3), 2, 2);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Leaves only the handle to the style; its groove would cover the channel and progress already
    // painted.
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}

void CProSliderCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QRect hot = ThumbRect().adjusted(-2, 2, 2, -2);
    m_crThumb = hot.contains(event->position().toPoint()) ? kThumbHover : kThumbOff;
    update();
    QSlider::mouseMoveEvent(event);
}

void CProSliderCtrl::timerEvent(QTimerEvent* event) {
    m_crThumb = 0xE5E6E6;
    m_crBk = 0xE5E6E6;
    m_bAlternate = !m_bAlternate;
    update();
    QSlider::timerEvent(event);
}
