#pragma once

// A check box drawn by the program: a flat 13 x 13 box framed in the highlight colour, a thick tick in a
// colour of its own and a caption, over a background it does not erase (it sits on skinned pictures).
// It keeps its own state in m_bChecked. The clicked() signal (BN_CLICKED) comes before the state changes,
// so a handler reads the state from before the click; a release outside changes nothing.

#include <QAbstractButton>

#include <array>

#include "platform/WinTypes.h"

namespace controls {

struct CheckBoxGeometry {
    QRect box;     // the 13 x 13 box
    int captionX;  // where the caption starts
};
// Box and caption for an item of the given size; leftText puts the box at the right edge.
CheckBoxGeometry ComputeCheckBoxGeometry(QSize item, bool leftText);
// The three two-segment strokes of the tick inside box (each: start, middle, end).
std::array<std::array<QPoint, 3>, 3> CheckBoxTickStrokes(const QRect& box);

}  // namespace controls

class CGuiCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit CGuiCheckBox(QWidget* parent = nullptr);

    // Stores the state (any nonzero value shows the tick) and repaints; no notification.
    void SetCheck(int state);
    void SetTextColor(COLORREF colour);
    // BS_LEFTTEXT: caption on the left, box at the right edge.
    void SetLeftText(bool leftText);

    BOOL m_bChecked = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    COLORREF m_crFrame;
    COLORREF m_crTick = RGB(0, 170, 170);
    COLORREF m_crText = 0;
    bool m_leftText = false;
};
