/*
 * Shows a pop-up colour grid with an eyedropper and reports the chosen colour to the picker that
 * opened it. The free functions turn a point into a cell, a cell into a colour, and a screen point
 * into a pixel; the widget calls them while it tracks the mouse. The picker must call
 * StartFromPickerPress after opening, so that a drag begun on the picker can end on the palette. A
 * choice travels as a posted WM_LBUTTONUP carrying the colour, and the picker then closes the
 * pop-up. One flag, m_closedByOwner, ensures that a closing is reported once.
 */
#include "controls/ColorPalette.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFocusRect>

#include "controls/ColorPicker.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace controls {

namespace {

constexpr int kGreys[12] = {255, 232, 209, 186, 163, 140, 117, 94, 71, 48, 23, 0};

}  // namespace

// Cells repeat every 10 pixels: 9 of colour and 1 of grid line. Point (25, 37) is column 2, row 3,
// so it gives 2 + 19 * 3 = 59. A grid line or a point outside the 190 by 120 grid gives -1.
int PaletteCellAt(QPoint p) {
    if (p.x() < 0 || p.y() < 0 || p.x() >= 190 || p.y() >= 120) return -1;
    if (p.x() % 10 == 9 || p.y() % 10 == 9) return -1;  // the grid lines
    return p.x() / 10 + 19 * (p.y() / 10);
}

// Column 0 is the grey ramp; the other 18 columns form three groups of six. Green steps across a
// group, blue steps down six rows, and red is fixed per group, with the lower six rows using the
// three higher reds. Cell 141 is column 8, row 7: group 1, green 51, blue 51, red (1 + 3) * 51 =
// 204. A cell out of range gives black.
COLORREF PaletteCellColour(int cell) {
    if (cell < 0 || cell >= 19 * 12) return 0;
    const int column = cell % 19;
    const int row = cell / 19;
    if (column == 0) return RGB(kGreys[row], kGreys[row], kGreys[row]);
    const int group = (column - 1) / 6;
    const BYTE green = static_cast<BYTE>(((column - 1) % 6) * 51);
    const BYTE blue = static_cast<BYTE>((row % 6) * 51);
    const BYTE red = static_cast<BYTE>((row < 6 ? group : group + 3) * 51);
    return RGB(red, green, blue);
}

// Writes red first, although COLORREF keeps red in its lowest byte, so printing the raw number
// would swap red and blue. RGB(0, 51, 153) becomes 003399; the width of 2 keeps the leading zeros.
QString ColourText(COLORREF colour) {
    return QStringLiteral("%1%2%3")
        .arg(GetRValue(colour), 2, 16, QChar('0'))
        .arg(GetGValue(colour), 2, 16, QChar('0'))
        .arg(GetBValue(colour), 2, 16, QChar('0'))
        .toUpper();
}

// QRect's right() and bottom() are the last pixels inside, hence the + 1 for the true edges. The
// left edge is checked after the right one, so it wins on a screen narrower than the palette. With
// button and screen both ending at 1079, y = 1078 does not fit and becomes 928, above the button.
QPoint PalettePlace(const QRect& button, const QRect& screen) {
    int x = button.left();
    int y = button.bottom() - 1;
    if (x + kPaletteWidth > screen.right() + 1) x = screen.right() + 1 - kPaletteWidth;
    if (x < screen.left()) x = screen.left();
    if (y + kPaletteHeight > screen.bottom() + 1) y = button.bottom() - 151;
    return QPoint(x, y);
}

COLORREF ScreenPixel(QPoint global) {
    if (QGuiApplication::platformName() != QLatin1String("wayland")) {
        // grabWindow takes coordinates relative to the screen, so the screen's origin is
        // subtracted; this matters on a second monitor.
        if (QScreen* screen = QGuiApplication::screenAt(global)) {
            const QImage pixel =
                screen->grabWindow(0, global.x() - screen->geometry().x(), global.y() - screen->geometry().y(), 1, 1)
                    .toImage();
            if (!pixel.isNull()) return ToColorRef(pixel.pixelColor(0, 0));
        }
    }
    // The screen is not ours to read: take the pixel of the program's window under the pointer.
    if (QWidget* under = QApplication::widgetAt(global)) {
        const QImage shot = under->grab(QRect(under->mapFromGlobal(global), QSize(1, 1))).toImage();
        if (!shot.isNull()) return ToColorRef(shot.pixelColor(0, 0));
    }
    // Black stands for no readable pixel.
    return 0;
}

QCursor EyedropperCursor() {
    QPixmap pattern(16, 16);
    pattern.fill(Qt::transparent);
    QPainter p(&pattern);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Black outline, white inside, from the tip at the lower left to the bulb at the upper right.
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(1, 14, 11, 4);
    p.drawLine(11, 4, 14, 1);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(1, 14, 11, 4);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(10, 1, 5, 5));
    // The painter must let go of the pixmap before the cursor is made from it.
    p.end();
    // The hot spot is the lower-left corner, where the tip's outline ends, so the pixel picked is
    // the one at the tip.
    return QCursor(pattern, 0, 15);
}

}  // namespace controls

namespace {

// The small button that opens the system colour dialog: three overlapping squares, red, green and yellow.
class CMoreColoursButton : public QPushButton {
public:
    // Without a focus policy, a click here does not move the keyboard focus to the button.
    explicit CMoreColoursButton(QWidget* parent) : QPushButton(parent) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool sunken = isDown();
        p.fillRect(rect(), QColor(192, 192, 192));
        p.setPen(sunken ? Qt::black : Qt::white);
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(sunken ? Qt::white : Qt::black);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        const int shift = sunken ? 1 : 0;
        const QColor fills[3] = {Qt::red, Qt::green, Qt::yellow};
        for (int i = 0; i < 3; ++i) {
            const QRect square(3 + 2 * i + shift, 3 + 2 * i + shift, 5, 5);
            p.fillRect(square, fills[i]);
            p.setPen(palette().color(QPalette::Shadow));
            // drawRect paints one pixel beyond the rectangle's size, so it is shrunk to keep the
            // outline inside the 5 by 5 square.
            p.drawRect(square.adjusted(0, 0, -1, -1));
        }
    }
};

}  // namespace

CColorPalette::CColorPalette(CColorPicker* owner, COLORREF colour)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      m_owner(owner),
      m_current(colour),
      m_opening(colour),
      m_more(new CMoreColoursButton(this)) {
    setWindowTitle(QStringLiteral("Palatte"));
    setFixedSize(controls::kPaletteWidth, controls::kPaletteHeight);
    setMouseTracking(true);
    setCursor(controls::EyedropperCursor());
    m_font.setFamilies(QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体")} + CGlobalFont::FontFamilies());
    m_font.setPixelSize(12);
    platform::ui::SetDlgCtrlID(m_more, kMoreColoursId);
    m_more->setGeometry(167, 126, 16, 16);
    m_more->setCursor(Qt::ArrowCursor);
    connect(m_more, &QPushButton::clicked, this, [this] {
        // Posted, not called: the picker answers by closing this palette and running a modal
        // dialog, which must not happen inside the button's own click signal.
        if (m_owner) ::PostMessage(platform::ui::HwndOf(m_owner), WM_PALETTE_MORECOLOR, 0, 0);
    });
    platform::ui::MessageTargetOf(this)->SetHandler(WM_PALETTE_SETCOLOR, [this](WPARAM w, LPARAM) -> LRESULT {
        m_current = static_cast<COLORREF>(w);
        // The opening colour has to change too, because Track returns to it when the pointer is
        // over the bottom strip.
        m_opening = m_current;
        update();
        return 0;
    });
}

// The press is kept in global coordinates here, while mousePressEvent stores a local point;
// m_pressInPalette tells mouseMoveEvent which kind to compare with.
void CColorPalette::StartFromPickerPress(QPoint global) {
    m_press = global;
    m_pressInPalette = false;
    m_moved = false;
}

void CColorPalette::CloseByOwner() {
    // Set before hide(), since hideEvent runs within it and would otherwise report back to the
    // owner.
    m_closedByOwner = true;
    hide();
}

void CColorPalette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    for (int x = 9; x <= 179; x += 10) p.drawLine(x, 0, x, 119);
    for (int y = 9; y <= 119; y += 10) p.drawLine(0, y, 189, y);
    for (int cell = 0; cell < 19 * 12; ++cell) {
        p.fillRect(QRect((cell % 19) * 10, (cell / 19) * 10, 9, 9), ToQColor(controls::PaletteCellColour(cell)));
    }
    p.fillRect(QRect(0, 120, width(), 30), QColor(192, 192, 192));
    p.fillRect(QRect(QPoint(5, 125), QPoint(39, 142)), ToQColor(m_current));
    p.setPen(Qt::black);
    p.drawRect(QRect(QPoint(4, 124), QPoint(40, 143)));
    p.setFont(m_font);
    // drawText places the baseline, so the ascent is added to put the top of the text at 127.
    p.drawText(QPoint(80, 127 + QFontMetrics(m_font).ascent()), QStringLiteral("#") + controls::ColourText(m_current));
    if (m_cell >= 0) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // One pixel larger than the cell on each side, so the focus frame lies on the surrounding
        // grid lines.
        focus.rect = QRect((m_cell % 19) * 10 - 1, (m_cell / 19) * 10 - 1, 11, 11);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CColorPalette::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);  // a press outside closes the pop-up
        return;
    }
    m_press = event->position().toPoint();
    m_pressInPalette = true;
    m_moved = false;
    update();
}

// Picks the colour by zone: outside the palette the screen pixel, in the grid the cell's colour,
// on the bottom strip the opening colour. On a grid line the last colour stays but no cell is
// marked.
void CColorPalette::Track(QPoint global) {
    const QPoint local = mapFromGlobal(global);
    int cell = m_cell;
    if (!rect().contains(local)) {
        m_current = controls::ScreenPixel(global);
        cell = -1;
        setCursor(controls::EyedropperCursor());
    } else if (local.y() < 120) {
        cell = controls::PaletteCellAt(local);
        if (cell >= 0) m_current = controls::PaletteCellColour(cell);
        setCursor(controls::EyedropperCursor());
    } else {
        m_current = m_opening;
        cell = -1;
        setCursor(Qt::ArrowCursor);
    }
    m_cell = cell;
    update();
}

void CColorPalette::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    const QPoint at = m_pressInPalette ? event->position().toPoint() : global;
    // An event at the press point is not a drag; without this test, a plain click on the picker
    // could count as a choice.
    if (at == m_press) return;
    m_moved = true;
    Track(global);
}

void CColorPalette::Finish() {
    // Stops hideEvent from reporting again when the picker hides the palette in reply to this
    // message.
    m_closedByOwner = true;
    if (m_owner) ::PostMessage(platform::ui::HwndOf(m_owner), WM_LBUTTONUP, m_current, 0);
}

void CColorPalette::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A press on the picker released without moving keeps the palette open for a second click.
    const bool samePoint = m_pressInPalette && event->position().toPoint() == m_press;
    if (m_moved || samePoint) Finish();
}

void CColorPalette::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_closedByOwner) return;
    m_closedByOwner = true;
    // Gone by a press elsewhere or a switch to another program: a colour already dragged to is taken.
    if (m_moved) {
        Finish();
    } else if (m_owner) {
        m_owner->OnPaletteClosed();
    }
}
