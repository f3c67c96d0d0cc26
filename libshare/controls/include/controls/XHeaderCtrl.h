#pragma once

// The header of the multi-column list: painted completely and off-screen in the flat style of the list —
// face-coloured background, captions in the button-text colour with an ellipsis, etched dividers between the
// items and a 3D frame around them. A double click acts as a second single click. UI thread only.

#include "controls/HeaderCtrl.h"

class CXHeaderCtrl : public CHeaderCtrl {
    Q_OBJECT
public:
    explicit CXHeaderCtrl(QWidget* parent = nullptr);

    static constexpr int kSpacing = 6;
    bool m_bDividerLines = true;
    bool m_bDoubleBuffer = true;

protected:
    // Draws one item's caption in rect (already narrowed by the spacing).
    virtual void DrawItem(QPainter* dc, const QRect& rect, int index);
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawHeader(QPainter* dc);
};
