/*
 * A text label that paints only its text and no background, so what lies behind it stays visible.
 * The alignment is read from Windows-style bits at each paint, so a style change needs only a
 * repaint.
 */
#include "controls/TransparentStatic.h"

#include <QPainter>

#include "controls/Drawing.h"

CTransparentStatic::CTransparentStatic(QWidget* parent, DWORD style) : QWidget(parent), m_dwStyle(style) {
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
}

void CTransparentStatic::SetWindowText(const QString& text) {
    m_text = text;
    setWindowTitle(text);
    update();
}

void CTransparentStatic::ModifyStyle(DWORD remove, DWORD add) {
    // Bits are removed before others are added, so a bit named in both ends up set.
    m_dwStyle = (m_dwStyle & ~remove) | add;
    update();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(parentWidget() != nullptr ? parentWidget()->font() : font());
    p.setPen(ToQColor(m_crText));
    int flags = Qt::AlignTop;
    // Centring wins if both bits are set; with neither, the text is left-aligned.
    flags |= (m_dwStyle & SS_CENTER) ? Qt::AlignHCenter : (m_dwStyle & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (m_dwStyle & 0x10) flags |= Qt::TextWordWrap;
    p.drawText(rect(), flags, m_text);
}
