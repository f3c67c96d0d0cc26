#pragma once

// The editor of a camera's motion-detection area: over the channel's picture a grid of 11 x 9 cells whose
// outer ring is a border; the user drags out a block of cells, which is filled blue, and the block set in
// the device (one column mask per row) can be shown in green. Nothing is drawn over the picture until the
// owner has set m_pOwner. UI thread only.

#include <array>

#include "controls/PictureRules.h"
#include "controls/StPicture.h"

class CStPictureEx : public CStPicture {
    Q_OBJECT
public:
    explicit CStPictureEx(QWidget* parent = nullptr);

    // Shows the device's area masks (the owner writes them first).
    void ShowArea();

    QWidget* m_pOwner = nullptr;
    std::array<DWORD, 11> m_dwArea{};
    // The chosen block (valid once m_bChosen is set).
    bool m_bChosen = false;
    int m_nFirstRow = 0;
    int m_nFirstCol = 0;
    int m_nLastRow = 0;
    int m_nLastCol = 0;

protected:
    void DrawOverlay(QPainter* dc, const QRect& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bPressed = false;
    bool m_bMoving = false;
    bool m_bShow = false;
    QPoint m_press;
    QPoint m_current;
    QPoint m_blockA;
    QPoint m_blockB;
};
