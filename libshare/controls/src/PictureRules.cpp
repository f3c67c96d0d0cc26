/*
 * Geometry for showing pictures and for marking areas on them. The first functions fit, zoom and
 * pan a picture without keeping state; PanAxis hands the corrected offset back for its caller to
 * store. CAreaGrid divides a client area into 11 columns and 9 rows, of which the inner 9 by 7
 * cells can be chosen, and turns a drag or a set of row masks into a rectangle.
 * DrawMotionDetectGrid draws the lines around the inner cells of the same division.
 */
#include "controls/PictureRules.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "controls/Drawing.h"

namespace controls {

// Shrinks but never enlarges, and centres the result. An 800 by 600 picture in a 400 by 400 window
// would be 533 wide at full height, so the width decides: 400 by 300, placed at (0, 50). A picture
// without a positive size gives an empty rectangle.
QRect FitPicture(int W, int H, int w, int h) {
    if (W <= 0 || H <= 0) return QRect();
    if (H > h) {
        const int widthAtFullHeight = W * h / H;
        if (widthAtFullHeight <= w) return QRect((w - widthAtFullHeight) / 2, 0, widthAtFullHeight, h);
        const int height = H * w / W;
        return QRect(0, (h - height) / 2, w, height);
    }
    if (W <= w) return QRect((w - W) / 2, (h - H) / 2, W, H);
    const int height = H * w / W;
    return QRect(0, (h - height) / 2, w, height);
}

double ZoomByNotches(double zoom, int notches) {
    for (int i = 0; i < notches && zoom < kMaxZoom; ++i) zoom *= 1.2;
    for (int i = 0; i > notches && zoom > kMinZoom; --i) zoom /= 1.2;
    // The loops stop after passing a limit, so the last step can overshoot and is cut back here.
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

PanResult PanAxis(int windowSize, int zoomedSize, int offset) {
    const int c = (windowSize - zoomedSize) / 2;
    // A picture that fits is centred; its offset is handed back unchanged and does not move it.
    if (c >= 0) return {c, offset};
    // With a window of 100 and a picture of 300, c is -100. An offset of 130 would leave a gap at
    // 30, so the result is position 0 with offset 100. An offset of -150 would end the picture at
    // 50, so it becomes position -200 with offset -100.
    PanResult r{c + offset, offset};
    if (r.position >= 0) {
        r = {0, -c};
    } else if (r.position + zoomedSize < windowSize) {
        r = {windowSize - zoomedSize, c};
    }
    return r;
}

// Integer division leaves up to 10 pixels at the right and 8 at the bottom outside the grid.
CAreaGrid::CAreaGrid(const QRect& client)
    : m_client(client), m_cellW(client.width() / 11), m_cellH(client.height() / 9) {}

bool CAreaGrid::InSelectable(QPoint p) const {
    const int l = m_client.left();
    const int t = m_client.top();
    return p.x() >= l + m_cellW && p.x() <= l + 10 * m_cellW && p.y() >= t + m_cellH && p.y() <= t + 8 * m_cellH;
}

namespace {

int CeilDiv(int a, int b) {
    // A client area too small for the grid has cells of size 0; this avoids dividing by it.
    if (b <= 0) return 0;
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

}  // namespace

CAreaGrid::Block CAreaGrid::BlockOf(QPoint a, QPoint b) const {
    int left = std::min(a.x(), b.x());
    int right = std::max(a.x(), b.x());
    int top = std::min(a.y(), b.y());
    int bottom = std::max(a.y(), b.y());
    // A click without movement is widened by one pixel. Exactly on a grid line this takes in the
    // cells on both sides.
    if (left == right) ++right;
    if (top == bottom) ++bottom;
    const int l = m_client.left();
    const int t = m_client.top();
    Block block;
    // A point on a line counts to the cell before it: with cells 10 wide, 30 gives column 2 and 31
    // gives column 3. The clamp keeps a drag into the border within columns 1 to 9.
    block.firstCol = std::clamp(CeilDiv(left - l, m_cellW) - 1, 1, 9);
    block.lastCol = std::clamp(CeilDiv(right - l, m_cellW) - 1, 1, 9);
    block.firstRow = std::clamp(CeilDiv(top - t, m_cellH) - 1, 1, 7);
    block.lastRow = std::clamp(CeilDiv(bottom - t, m_cellH) - 1, 1, 7);
    // Both corners belong to the rectangle, hence the -1: columns 2 to 3 of width 10 cover 20 to
    // 39.
    block.fill = QRect(QPoint(l + block.firstCol * m_cellW, t + block.firstRow * m_cellH),
                       QPoint(l + (block.lastCol + 1) * m_cellW - 1, t + (block.lastRow + 1) * m_cellH - 1));
    return block;
}

// The first row with a mask alone decides the columns, and the last one sets the bottom edge.
// Masks in between are not compared, so the result is one solid block.
std::optional<QRect> CAreaGrid::MaskBlock(const std::array<DWORD, 11>& masks) const {
    int first = -1;
    int last = -1;
    for (int row = 1; row <= 7; ++row) {
        if (masks[static_cast<size_t>(row)] != 0) {
            if (first < 0) first = row;
            last = row;
        }
    }
    if (first < 0) return std::nullopt;
    const DWORD mask = masks[static_cast<size_t>(first)] & 0x7FF;
    // A first mask that is zero or negative (its top bit set) draws nothing.
    if (mask == 0 || static_cast<int32_t>(masks[static_cast<size_t>(first)]) < 0) return std::nullopt;
    int high = 10;
    while (high > 0 && !(mask & (1u << high))) --high;
    int low = 0;
    while (low < 10 && !(mask & (1u << low))) ++low;
    const int l = m_client.left();
    const int t = m_client.top();
    // Bit 10 stands for the leftmost column and bit 0 for the rightmost. A mask with bits 6 to 8
    // set has high 8 and low 6, which covers columns 2 to 4.
    return QRect(QPoint(l + (10 - high) * m_cellW, t + first * m_cellH),
                 QPoint(l + (11 - low) * m_cellW - 1, t + (last + 1) * m_cellH - 1));
}

}  // namespace controls

void DrawMotionDetectGrid(QPainter* dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return;
    const int cw = (right - left) / 11;
    const int ch = (bottom - top) / 9;
    dc->save();
    dc->setPen(QPen(ToQColor(0xCD5A6A), 2));
    // Equals left + 10 * cw, so the horizontal lines stop at the last vertical one. At a width of
    // 115, cw is 10 and the remainder 5, which puts the end at left + 100.
    const int lineRight = right - ((right - left) % 11) - cw;
    for (int i = 1; i <= 8; ++i) dc->drawLine(left + cw, top + i * ch, lineRight, top + i * ch);
    for (int j = 1; j <= 10; ++j) dc->drawLine(left + j * cw, top + ch, left + j * cw, top + 8 * ch);
    dc->restore();
}
