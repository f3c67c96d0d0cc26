/*
 * Draws a frame with a caption set into its top edge. The caption's size is measured on demand and
 * cached until the text changes; from it come the height of the caption band, the line where the
 * border starts and the box that interrupts that line. Painting goes from back to front: band,
 * border, caption box, text. The setters return the object so that calls can be chained.
 */
#include "controls/XGroupBox.h"

#include <QPainter>

#include "controls/Drawing.h"
#include "controls/GlobalFont.h"

CXGroupBox::CXGroupBox(QWidget* parent) : QWidget(parent) {
    // Without a theme library the caption takes the button-text colour.
    m_crText = ToColorRef(palette().color(QPalette::ButtonText));
    m_crBackground = ToColorRef(palette().color(QPalette::Button));
    m_captionFont = parent != nullptr ? parent->font() : g_globalFont.GetNormalFont();
    setFont(m_captionFont);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

// With redraw set the box is painted at once, inside the call; in a chain of setters it is enough
// to pass it to the last one.
CXGroupBox& CXGroupBox::SetTextColor(COLORREF colour, BOOL redraw) {
    m_crText = colour;
    if (redraw) repaint();
    return *this;
}

CXGroupBox& CXGroupBox::SetBorderColor(COLORREF colour, BOOL redraw) {
    m_crBorder = colour;
    if (redraw) repaint();
    return *this;
}

CXGroupBox& CXGroupBox::SetBorderStyle(int style, BOOL redraw) {
    m_nBorderStyle = style;
    if (redraw) repaint();
    return *this;
}

CXGroupBox& CXGroupBox::SetBackgroundColor(COLORREF colour) {
    m_crBackground = colour;
    return *this;
}

CXGroupBox& CXGroupBox::SetWindowText(const QString& text, BOOL redraw) {
    m_caption = text;
    // Drops the cached size; without this the gap in the border would keep the width of the old
    // caption.
    m_measured = false;
    setWindowTitle(text);
    if (redraw) repaint();
    return *this;
}

CXGroupBox& CXGroupBox::SetWindowText(UINT, BOOL redraw) {
    return SetWindowText(QString(), redraw);
}

void CXGroupBox::Measure() const {
    if (m_measured) return;
    m_measured = true;
    if (m_caption.isEmpty()) {
        m_nCaptionWidth = 0;
        m_nCaptionHeight = 0;
        return;
    }
    // The same font is set in paintEvent, so the measured width is that of the text as drawn.
    const QFontMetrics metrics(m_captionFont);
    m_nCaptionWidth = metrics.horizontalAdvance(m_caption);
    m_nCaptionHeight = metrics.height();
}

int CXGroupBox::BandHeight() const {
    Measure();
    return m_nCaptionHeight + 1;
}

QRect CXGroupBox::CaptionBox() const {
    Measure();
    // Three pixels of margin on each side of the text: the box starts at x 8 and paintEvent draws
    // the text at x 11.
    return QRect(8, 0, m_nCaptionWidth + 6, BandHeight());
}

void CXGroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int band = BandHeight();
    // The border starts at the middle of the band. A font height of 15 gives a band of 16 and a
    // top line at y 8; an empty caption gives 1 and 0, so the frame uses the full height.
    const int half = band / 2;
    // The outline of a rectangle from (l, t) up to (r, b), right and bottom edges not included.
    auto outline = [&p](int l, int t, int r, int b) { p.drawRect(QRect(l, t, r - l - 1, b - t - 1)); };
    const int w = width();
    const int h = height();
    p.fillRect(QRect(0, 0, w, half * 2), ToQColor(m_crBackground));
    // A border colour of -1 stands for none chosen and follows the palette; a disabled box uses
    // the palette's colour whatever was chosen.
    COLORREF border = m_crBorder == static_cast<COLORREF>(-1) ? ToColorRef(palette().color(QPalette::Mid)) : m_crBorder;
    if (!isEnabled()) border = ToColorRef(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    if (m_nBorderStyle == kEtched) {
        p.setPen(QPen(palette().color(QPalette::Light), 1));
        outline(1, half + 1, w, h);
        // The second outline lies one pixel up and left of the light one and must come after it,
        // so that the border colour wins where the two cross.
        p.setPen(ToQColor(border));
        outline(0, half, w - 1, h - 1);
    } else {
        p.setPen(ToQColor(border));
        outline(0, half, w, h);
    }
    const QRect box = CaptionBox();
    // Erases the piece of the top line behind the caption, so it has to follow the border and
    // precede the text.
    p.fillRect(box, ToQColor(m_crBackground));
    if (m_caption.isEmpty()) return;
    p.setFont(m_captionFont);
    p.setPen(isEnabled() ? ToQColor(m_crText) : palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(QRect(11, 0, width() - 11, band), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}
