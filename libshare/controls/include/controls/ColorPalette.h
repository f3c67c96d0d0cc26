#pragma once

// The pop-up palette of the colour picker: 12 greys and the 216 colours of the 6 x 6 x 6 cube in 10-pixel
// cells, a preview of the current colour with its text, and a small button for more colours. While the
// mouse button is held it is also an eyedropper: outside the palette the colour of the screen pixel under
// the pointer is taken (from the program's own windows where the platform keeps the screen to itself).
// UI thread only.

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "platform/WinTypes.h"

class QPushButton;

namespace controls {

constexpr int kPaletteWidth = 191;
constexpr int kPaletteHeight = 150;
// The cell (x / 10 + 19 x (y / 10)) under a palette point of the grid, -1 on a grid line or below the grid.
int PaletteCellAt(QPoint point);
// The colour of a cell: greys in column 0, the colour cube in columns 1..18.
COLORREF PaletteCellColour(int cell);
// Six upper-case hexadecimal digits, red, green, blue.
QString ColourText(COLORREF colour);
// Where the palette opens for a button (screen rectangles): at its left, 1 pixel above its bottom, kept on
// the screen.
QPoint PalettePlace(const QRect& button, const QRect& screen);
// The colour of a screen pixel (a program window's pixel where the screen cannot be read).
COLORREF ScreenPixel(QPoint global);
// The eyedropper cursor: a pipette from its tip at the lower left (the hot spot 0, 15) to the upper right.
QCursor EyedropperCursor();

}  // namespace controls

class CColorPicker;

constexpr UINT WM_PALETTE_SETCOLOR = WM_USER + 1;   // picker to palette: wParam the colour to start with
constexpr UINT WM_PALETTE_MORECOLOR = WM_USER + 2;  // palette to picker: run the colour dialog

class CColorPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoreColoursId = 100;

    CColorPalette(CColorPicker* owner, COLORREF colour);

    // The press on the picker that opened the palette (screen coordinates).
    void StartFromPickerPress(QPoint global);
    // Closes without telling the picker (the picker closes it).
    void CloseByOwner();

    COLORREF CurrentColour() const { return m_current; }
    int HighlightedCell() const { return m_cell; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Track(QPoint global);
    void Finish();

    QPointer<CColorPicker> m_owner;
    COLORREF m_current;
    COLORREF m_opening;
    QPoint m_press;
    bool m_pressInPalette = false;
    bool m_moved = false;
    int m_cell = -1;
    bool m_closedByOwner = false;
    QPushButton* m_more;
    QFont m_font;
};
