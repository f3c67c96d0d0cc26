/*
 * Lets the user drag a block of grid cells over the picture. The mouse handlers record pixel
 * points and the drag's state, and DrawOverlay turns them into an outline during the drag or a
 * filled block afterwards. Until a first block is chosen, the area from m_dwArea is shown.
 */
#include "controls/StPictureEx.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/Drawing.h"

CStPictureEx::CStPictureEx(QWidget* parent) : CStPicture(parent) {}

void CStPictureEx::ShowArea() {
    m_bShow = true;
    // repaint() draws at once, where update() would wait for the event loop.
    repaint();
}

void CStPictureEx::DrawOverlay(QPainter* dc, const QRect& rect) {
    if (m_pOwner == nullptr) return;
    // QRect's right() and bottom() name the last pixel inside, so + 1 passes the edge just past
    // it: 100 for a width of 100 from 0.
    DrawMotionDetectGrid(dc, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    const controls::CAreaGrid grid(rect);
    if (!m_bShow) return;
    if (m_bMoving) {
        if (grid.InSelectable(m_press) || grid.InSelectable(m_current)) {
            dc->setPen(QPen(ToQColor(RGB(0, 255, 0)), 1, Qt::DashDotDotLine));
            dc->setBrush(Qt::NoBrush);
            dc->drawRect(QRect(m_press, m_current).normalized());
        }
        return;
    }
    if (!m_bChosen) {
        if (const auto area = grid.MaskBlock(m_dwArea)) dc->fillRect(*area, ToQColor(RGB(0, 255, 0)));
        return;
    }
    const controls::CAreaGrid::Block block = grid.BlockOf(m_blockA, m_blockB);
    // Worked out again from the stored pixel points, so after a resize the same points can give
    // other cells.
    m_nFirstCol = block.firstCol;
    m_nLastCol = block.lastCol;
    m_nFirstRow = block.firstRow;
    m_nLastRow = block.lastRow;
    // A COLORREF keeps blue in its high byte, so this is blue, not red.
    dc->fillRect(block.fill, ToQColor(0xFF0000));
}

void CStPictureEx::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_press = event->position().toPoint();
    m_bPressed = true;
}

void CStPictureEx::mouseMoveEvent(QMouseEvent* event) {
    if (!m_bPressed) return;
    m_current = event->position().toPoint();
    m_bMoving = true;
    update();
}

void CStPictureEx::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint release = event->position().toPoint();
    const controls::CAreaGrid grid(rect());
    // One end of the drag inside the selectable part is enough to choose a block.
    if (!grid.InSelectable(m_press) && !grid.InSelectable(release)) return;
    m_blockA = m_press;
    m_blockB = release;
    m_bPressed = false;
    m_bMoving = false;
    m_bChosen = true;
    // The chosen cells are known at once, not only after the next paint.
    const controls::CAreaGrid::Block block = grid.BlockOf(m_blockA, m_blockB);
    m_nFirstCol = block.firstCol;
    m_nLastCol = block.lastCol;
    m_nFirstRow = block.firstRow;
    m_nLastRow = block.lastRow;
    update();
}
