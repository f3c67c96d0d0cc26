#pragma once

// The geometry of the picture controls, without windows: fitting a picture into a window (only ever
// smaller), wheel zoom, panning a zoomed picture along one axis, and the motion-detection area grid of
// 11 x 9 cells whose outer ring is a border.

#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

#include "platform/WinTypes.h"

namespace controls {

// The picture W x H scaled down into w x h keeping its aspect ratio and centred (integer arithmetic).
QRect FitPicture(int pictureW, int pictureH, int clientW, int clientH);
// The zoom after n wheel notches (x 1.2 each up, / 1.2 each down), kept within 1/64 and 64 so the zoomed
// picture's size stays a sane integer.
constexpr double kMinZoom = 1.0 / 64;
constexpr double kMaxZoom = 64;
double ZoomByNotches(double zoom, int notches);
// Where a picture of zoomed size lies on one axis of the window, and the offset kept for the next paint:
// centred when it fits, else moved by the offset but never leaving a gap at either edge.
struct PanResult {
    int position = 0;
    int offset = 0;
};
PanResult PanAxis(int windowSize, int zoomedSize, int offset);

// The area grid over a client rectangle.
class CAreaGrid {
public:
    explicit CAreaGrid(const QRect& client);
    int CellWidth() const { return m_cellW; }
    int CellHeight() const { return m_cellH; }
    // Columns 1..9 and rows 1..7, edges included.
    bool InSelectable(QPoint p) const;
    // The block a drag from a to b chooses: first and last column and row (limited to 1..9 and 1..7) and the
    // rectangle to fill (limited to the selectable area).
    struct Block {
        int firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0;
        QRect fill;
    };
    Block BlockOf(QPoint a, QPoint b) const;
    // The rectangle the device's area masks show (11 values, bit k = column 10 - k; rows 1..7), if any.
    std::optional<QRect> MaskBlock(const std::array<DWORD, 11>& masks) const;

private:
    QRect m_client;
    int m_cellW;
    int m_cellH;
};

}  // namespace controls

class QPainter;

// Draws the inner lines of the 11 x 9 motion-detection grid over (left, top)-(right, bottom) with a 2-pixel
// pen of COLORREF 0xCD5A6A.
void DrawMotionDetectGrid(QPainter* dc, int left, int top, int right, int bottom);
