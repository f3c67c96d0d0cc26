/*
 * Bridges Windows-style rectangles, colours and drawing calls to Qt, and places rows of buttons in
 * a parent window. The drawing helpers ignore a null painter and restore the painter state they
 * change. The row functions collect the window sizes, let a layout function compute the rectangles
 * and then move the windows. That layout step works on plain sizes and returns an empty list when
 * the row does not fit, which leaves the windows where they are.
 */
#include "controls/Drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ToColorRef(const QColor& colour) {
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

// RECT's right and bottom lie outside the area, so the size is the plain difference: {10, 10, 30,
// 20} becomes 20 by 10, whose last column is 29.
QRect ToQRect(const RECT& rect) {
    return QRect(QPoint(rect.left, rect.top), QSize(rect.right - rect.left, rect.bottom - rect.top));
}

RECT ToRECT(const QRect& rect) {
    // Uses left plus width, since QRect::right() names the last column inside and would be one
    // short.
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

void FillSolidRect(QPainter* dc, const RECT& rect, COLORREF colour) {
    if (dc == nullptr) return;
    dc->fillRect(ToQRect(rect), ToQColor(colour));
}

void DrawLine(QPainter* dc, POINT from, POINT to, COLORREF colour) {
    if (dc == nullptr) return;
    // A line without length draws nothing, and leaving here also keeps the divisions below from
    // dividing by zero.
    if (from.x == to.x && from.y == to.y) return;
    // The end point is excluded: step back one pixel along the major axis.
    const LONG dx = to.x - from.x;
    const LONG dy = to.y - from.y;
    QPointF end(to.x, to.y);
    if (std::abs(dx) >= std::abs(dy)) {
        end.setX(to.x - (dx > 0 ? 1 : -1));
        // Shortens the minor axis in proportion, so the slope stays the same. From (0, 0) to (10,
        // 5) the end becomes (9, 4.5).
        end.setY(from.y + static_cast<double>(dy) * (std::abs(dx) - 1) / std::abs(dx));
    } else {
        end.setY(to.y - (dy > 0 ? 1 : -1));
        end.setX(from.x + static_cast<double>(dx) * (std::abs(dy) - 1) / std::abs(dy));
    }
    dc->save();
    dc->setRenderHint(QPainter::Antialiasing, false);
    dc->setPen(QPen(ToQColor(colour), 1));
    // A line one pixel long has shrunk to its start, so it is drawn as a point.
    if (end == QPointF(from.x, from.y)) {
        dc->drawPoint(from.x, from.y);
    } else {
        dc->drawLine(QPointF(from.x, from.y), end);
    }
    dc->restore();
}

void FillWindowRect(QPainter* dc, QWidget* window, COLORREF colour) {
    if (dc == nullptr || window == nullptr) return;
    dc->fillRect(window->rect(), ToQColor(colour));
}

void FrameWindowRect(QWidget* window, QPainter* dc, COLORREF colour) {
    if (dc == nullptr || window == nullptr) return;
    dc->save();
    dc->setPen(QPen(ToQColor(colour), 1));
    dc->setBrush(Qt::NoBrush);
    // A one pixel outline covers a column and a row beyond the given size; shrinking by one keeps
    // it inside the window.
    dc->drawRect(window->rect().adjusted(0, 0, -1, -1));
    dc->restore();
}

void GradientFillRect(QPainter* dc, const RECT& rect, COLORREF top, COLORREF bottom) {
    // Empty or reversed rectangles are skipped.
    if (dc == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return;
    const QRect r = ToQRect(rect);
    // The gradient runs from the rectangle's own top to its bottom edge, so the full colour range
    // shows wherever the rectangle lies.
    QLinearGradient gradient(r.left(), r.top(), r.left(), r.top() + r.height());
    gradient.setColorAt(0, ToQColor(top));
    gradient.setColorAt(1, ToQColor(bottom));
    dc->fillRect(r, gradient);
}

void FillRoundRect(QPainter* dc, const RECT& rect, COLORREF colour) {
    if (dc == nullptr) return;
    dc->save();
    // Intersecting keeps a clip the caller has already set. The region leaves out the last column
    // and row, so a rectangle of 20 by 10 is filled 19 by 9.
    dc->setClipRegion(controls::RoundRectRegion(ToQRect(rect), 10, 10), Qt::IntersectClip);
    dc->fillRect(ToQRect(rect), ToQColor(colour));
    dc->restore();
}

void MoveWindowTo(int x, int y, QWidget* window) {
    if (window == nullptr) return;
    window->move(x, y);
    window->update();
}

void SetRoundWindowRgn(QWidget* window) {
    if (window == nullptr) return;
    // RoundRectRegion drops the last column and row, so one is added to each side length to make
    // the mask reach the window's edges.
    window->setMask(controls::RoundRectRegion(QRect(0, 0, window->width() + 1, window->height() + 1), 6, 6));
    window->update();
}

void CenterButtonRow(QWidget* parent, std::initializer_list<QWidget*> windows) {
    std::vector<QWidget*> list(windows);
    CenterButtonRowArray(list.data(), static_cast<int>(list.size()), parent, 12);
}

namespace {

// Sizes of the windows (a missing one counts as empty) and their move to the places found for them.
std::vector<QSize> SizesOf(QWidget* const* windows, int count) {
    std::vector<QSize> sizes;
    // A null window keeps its slot, so that sizes, places and windows still match by index.
    for (int i = 0; i < count; ++i) sizes.push_back(windows[i] != nullptr ? windows[i]->size() : QSize());
    return sizes;
}

void PlaceWindows(QWidget* const* windows, const std::vector<QRect>& places) {
    // Runs over the places, not the windows: an empty layout moves nothing.
    for (size_t i = 0; i < places.size(); ++i) {
        if (windows[i] == nullptr) continue;
        windows[i]->setGeometry(places[i]);
        windows[i]->update();
    }
}

}  // namespace

void CenterButtonRowArray(QWidget* const* windows, int count, QWidget* parent, int bottomMargin) {
    if (windows == nullptr || parent == nullptr || count <= 0) return;
    PlaceWindows(windows, controls::ButtonRowLayout(SizesOf(windows, count), parent->rect(), bottomMargin));
}

void AlignWindowRow(QWidget* const* windows, int count, QWidget* parent, int alignment, int bottomMargin, int gap,
                    int sideMargin) {
    if (windows == nullptr || parent == nullptr || count <= 0) return;
    PlaceWindows(windows, controls::AlignRowLayout(SizesOf(windows, count), parent->rect(), alignment, bottomMargin,
                                                   gap, sideMargin));
}

void AlignButtonRow(QWidget* parent, int count, int alignment, int bottomMargin, int gap, int sideMargin,
                    std::initializer_list<QWidget*> windows) {
    std::vector<QWidget*> list(windows);
    // Limits the count to the list's length, so a larger value cannot read past its end.
    AlignWindowRow(list.data(), std::min(count, static_cast<int>(list.size())), parent, alignment, bottomMargin, gap,
                   sideMargin);
}

namespace controls {

// Builds the region from one strip per pixel row, narrowed near the top and bottom by the corner
// ellipse. With a 6 by 6 ellipse, the first row has its centre 2.5 above the curve's centre, which
// gives an inset of 1.34, rounded to 1; the second row's 0.40 rounds to 0.
QRegion RoundRectRegion(const QRect& rect, int ellipseW, int ellipseH) {
    if (rect.isEmpty()) return QRegion();
    // The region covers (left, top) to (right - 1, bottom - 1) of the Windows rectangle; approximate the
    // corner ellipses pixel row by pixel row so the mask is exact at small sizes.
    QRegion region;
    const double rx = ellipseW / 2.0;
    const double ry = ellipseH / 2.0;
    const int w = rect.width() - 1;
    const int h = rect.height() - 1;
    if (w <= 0 || h <= 0) return QRegion();
    for (int y = 0; y < h; ++y) {
        int inset = 0;
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < ry) dy = ry - cy;
        // The same distance measured from the lower corners; rows between the two curves keep dy
        // at 0 and their full width.
        if (cy > h - ry) dy = cy - (h - ry);
        if (dy > 0 && ry > 0) {
            const double t = 1.0 - (dy * dy) / (ry * ry);
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, t))));
        }
        if (w - 2 * inset > 0) region += QRect(rect.left() + inset, rect.top() + y, w - 2 * inset, 1);
    }
    return region;
}

// Centres the row, with a gap that depends on the number of windows: 15 for three, 30 for two, 5
// otherwise.
std::vector<QRect> ButtonRowLayout(const std::vector<QSize>& sizes, const QRect& parentClient, int bottomMargin) {
    const int count = static_cast<int>(sizes.size());
    const int gap = count == 3 ? 15 : count == 2 ? 30 : 5;
    int rowWidth = 0;
    for (const QSize& s : sizes) rowWidth += s.width() + gap;
    // The sum counts a gap after the last window too, and adding one gap to the parent's width
    // cancels it. For two windows 75 wide in a parent of 330 this is (330 + 30 - 210) / 2 = 75,
    // the free space on either side.
    const int freeSpace = (parentClient.width() + gap - rowWidth) / 2;
    if (freeSpace <= 0) return {};
    std::vector<QRect> places;
    int x = parentClient.left() + freeSpace;
    for (const QSize& s : sizes) {
        // Windows of different heights share the same bottom edge, bottomMargin above the
        // parent's.
        places.emplace_back(x, parentClient.top() + parentClient.height() - bottomMargin - s.height(), s.width(),
                            s.height());
        x += s.width() + gap;
    }
    return places;
}

std::vector<QRect> AlignRowLayout(const std::vector<QSize>& sizes, const QRect& parentClient, int alignment,
                                  int bottomMargin, int gap, int sideMargin) {
    if (alignment < 0 || alignment > 2) alignment = 0;  // values outside the three count as left
    // A centred row ignores the side margin, also in the test for enough room below.
    if (alignment == 1) sideMargin = 0;
    int total = 0;
    for (const QSize& s : sizes) total += s.width();
    total += (static_cast<int>(sizes.size()) - 1) * gap;
    const int width = parentClient.width();
    if (width <= total + sideMargin) return {};
    // Alignment 0 is left, 1 centred and 2 right. In a parent 300 wide, with two windows of 60, a
    // gap of 10 and a side margin of 20, the total is 130 and the row starts at 20, 85 or 150.
    const int start = alignment == 0 ? sideMargin : alignment == 1 ? (width - total) / 2 : width - total - sideMargin;
    // QRect::bottom() is the last row inside, hence the added 1: a parent 200 high from 0 with a
    // margin of 12 gives 188.
    const int baseline = parentClient.bottom() + 1 - bottomMargin;
    std::vector<QRect> places;
    int x = parentClient.left() + start;
    for (const QSize& s : sizes) {
        places.emplace_back(x, baseline - s.height(), s.width(), s.height());
        x += s.width() + gap;
    }
    return places;
}

}  // namespace controls
