#pragma once

// Drawing and layout functions shared by the skinned windows: flat fills, lines, gradients, rounded window
// regions and centred button rows. A device context is a QPainter; windows are widgets. UI thread only.

#include <QColor>
#include <QRect>
#include <QRegion>

#include <initializer_list>
#include <vector>

#include "platform/WinTypes.h"

class QPainter;
class QWidget;

// COLORREF (0x00BBGGRR) to QColor.
QColor ToQColor(COLORREF colour);
// QColor to COLORREF (alpha dropped).
COLORREF ToColorRef(const QColor& colour);
QRect ToQRect(const RECT& rect);
RECT ToRECT(const QRect& rect);

void FillSolidRect(QPainter* dc, const RECT& rect, COLORREF colour);
// One-pixel solid line; the end point itself is not drawn.
void DrawLine(QPainter* dc, POINT from, POINT to, COLORREF colour);
// Fills the window's client rectangle (in its own coordinates); nothing for a null window.
void FillWindowRect(QPainter* dc, QWidget* window, COLORREF colour);
// A one-pixel frame just inside the window's client rectangle.
void FrameWindowRect(QWidget* window, QPainter* dc, COLORREF colour);
// Vertical two-colour gradient; nothing for a null context or an empty rectangle.
void GradientFillRect(QPainter* dc, const RECT& rect, COLORREF top, COLORREF bottom);
// Fills rect clipped to a rounded rectangle with 10 x 10 corner ellipses.
void FillRoundRect(QPainter* dc, const RECT& rect, COLORREF colour);

// Moves the window to (x, y) in its parent's client coordinates, keeping its size, and repaints it.
void MoveWindowTo(int x, int y, QWidget* window);
// Gives the window a rounded-rectangle mask from (0, 0) to (width + 1, height + 1) with 6 x 6 corners;
// the corners no longer paint or take clicks.
void SetRoundWindowRgn(QWidget* window);

// Centres the windows in a row at the bottom of parent, 12 pixels above its bottom edge.
void CenterButtonRow(QWidget* parent, std::initializer_list<QWidget*> windows);
void CenterButtonRowArray(QWidget* const* windows, int count, QWidget* parent, int bottomMargin);
// Lines up windows along the bottom of parent: alignment 0 left (from the side margin), 1 centred (no side
// margin), 2 right (up to the side margin), any other value left; a gap between them, their bottoms a margin
// above the parent's. A parent too narrow for the row moves nothing.
void AlignWindowRow(QWidget* const* windows, int count, QWidget* parent, int alignment, int bottomMargin, int gap,
                    int sideMargin);
void AlignButtonRow(QWidget* parent, int count, int alignment, int bottomMargin, int gap, int sideMargin,
                    std::initializer_list<QWidget*> windows);

namespace controls {

// The rounded region of SetRoundWindowRgn and the popup bars: rect with corner ellipses of the given size
// (the Windows round-rectangle region: right and bottom edges exclusive).
QRegion RoundRectRegion(const QRect& rect, int ellipseW, int ellipseH);

// Where CenterButtonRowArray puts each window, or nothing when the row does not fit (free space <= 0).
std::vector<QRect> ButtonRowLayout(const std::vector<QSize>& sizes, const QRect& parentClient, int bottomMargin);
// Where AlignWindowRow puts each window, or nothing when the row does not fit.
std::vector<QRect> AlignRowLayout(const std::vector<QSize>& sizes, const QRect& parentClient, int alignment,
                                  int bottomMargin, int gap, int sideMargin);

}  // namespace controls
