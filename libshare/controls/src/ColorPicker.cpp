/*
 * Shows the current colour as a button and opens the palette on a left press. The palette answers
 * through messages: WM_LBUTTONUP brings a colour, WM_PALETTE_MORECOLOR asks for the system dialog,
 * and a closing without a choice calls OnPaletteClosed directly. A new colour goes through
 * SetColor, which tells the parent and the buddy window. m_palette and m_bPaletteOpen change
 * together, and each opening after a close builds a new palette.
 */
#include "controls/ColorPicker.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

#include "controls/ColorPalette.h"
#include "controls/CommCtrl.h"
#include "controls/Drawing.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

CColorPicker::CColorPicker(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_LBUTTONUP, [this](WPARAM colour, LPARAM) -> LRESULT {
        OnPaletteChoice(static_cast<COLORREF>(colour));
        return 0;
    });
    target->SetHandler(WM_PALETTE_MORECOLOR, [this](WPARAM, LPARAM) -> LRESULT {
        // The pop-up is closed before the modal dialog opens, so the two are not on screen
        // together.
        ClosePalette();
        COLORREF chosen = m_crColor;
        if (RunColourDialog(&chosen)) SetColor(chosen);
        return 0;
    });
}

CColorPicker::~CColorPicker() {
    // Marks the palette as closed by its owner, so its hideEvent does not call back into a picker
    // being destroyed.
    if (m_palette) m_palette->CloseByOwner();
}

QString CColorPicker::GetColorText() const {
    return controls::ColourText(m_crColor);
}

void CColorPicker::SetColor(COLORREF colour) {
    // Stored before the parent is told, so a handler that asks for the colour gets the new one.
    // The notification is sent even when the colour is unchanged; OnPaletteChoice filters that
    // case itself.
    m_crColor = colour;
    if (parentWidget() != nullptr) {
        ::PostMessage(platform::ui::HwndOf(parentWidget()), WM_COMMAND,
                      MAKEWPARAM(static_cast<WORD>(platform::ui::GetDlgCtrlID(this)), BN_CLICKED),
                      reinterpret_cast<LPARAM>(platform::ui::HwndOf(this)));
    }
    // setProperty returns false when the widget declares no text property, and that selects the
    // window title.
    if (QWidget* buddy = platform::ui::WidgetOf(m_hBuddy)) {
        // Edit boxes and labels show it as their text; other windows as their title.
        if (!buddy->setProperty("text", GetColorText())) buddy->setWindowTitle(GetColorText());
    }
    update();
}

bool CColorPicker::OpenPalette() {
    if (!m_palette) {
        m_palette = new CColorPalette(this, m_crColor);
        const QRect button(mapToGlobal(QPoint(0, 0)), size());
        // Falls back to the primary screen, then to a 1024 by 768 area, so placing the palette
        // works without a screen.
        QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        m_palette->move(
            controls::PalettePlace(button, screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768)));
    }
    ::PostMessage(platform::ui::HwndOf(m_palette), WM_PALETTE_SETCOLOR, m_crColor, 0);
    m_palette->show();
    m_bPaletteOpen = true;
    return true;
}

void CColorPicker::ClosePalette() {
    if (m_palette) {
        m_palette->CloseByOwner();
        // Deletion waits for the event loop, so palette code still on the call stack can finish.
        m_palette->deleteLater();
    }
    m_palette = nullptr;
    m_bPaletteOpen = false;
    update();
}

void CColorPicker::OnPaletteChoice(COLORREF colour) {
    if (!m_bPaletteOpen) return;  // a button-up without an open palette carries no colour
    ClosePalette();
    // Choosing the colour already set repaints the button but sends the parent no notification.
    if (colour == m_crColor) {
        update();
    } else {
        SetColor(colour);
    }
}

void CColorPicker::OnPaletteClosed() {
    // This is called from the palette's own hideEvent, so deleting it at once would destroy an
    // object still running.
    if (m_palette) m_palette->deleteLater();
    m_palette = nullptr;
    m_bPaletteOpen = false;
    update();
}

bool CColorPicker::RunColourDialog(COLORREF* colour) {
    const QColor chosen = QColorDialog::getColor(ToQColor(*colour), window());
    // Cancelling the dialog gives an invalid colour; false is returned and the caller's value is
    // left as it was.
    if (!chosen.isValid()) return false;
    *colour = ToColorRef(chosen);
    return true;
}

void CColorPicker::mousePressEvent(QMouseEvent* event) {
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The palette opens on the press, not the release, so one drag can run from the picker to a
    // colour. It needs the press point to tell that drag from a plain click.
    if (OpenPalette()) m_palette->StartFromPickerPress(event->globalPosition().toPoint());
    update();
}

QSize CColorPicker::sizeHint() const {
    return QSize(40, 22);
}

void CColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    QRect r = rect();
    p.fillRect(r, face);
    // The raised frame is left out while the palette is open, so the button looks flat.
    if (!m_bPaletteOpen) qDrawWinButton(&p, r, palette(), false);
    QRect swatch = r.adjusted(3, 3, -3, -3);
    p.fillRect(swatch, ToQColor(m_crColor));
    swatch.adjust(-1, -1, 0, 0);
    const int l = swatch.left();
    const int t = swatch.top();
    const int rr = swatch.right() + 1;
    const int b = swatch.bottom() + 1;
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(rr - 1, t, l, t);
    p.drawLine(l, t, l, b);
    p.setPen(Qt::white);
    // The white edge steps around a notch in the lower-right corner, which holds the arrow. At 40
    // by 22, rr is 37 and b is 19, so the notch runs from (32, 16) to (37, 19).
    p.drawLine(l, b, rr - 6, b);
    p.drawLine(rr - 6, b, rr - 6, b - 4);
    p.drawLine(rr - 6, b - 4, rr, b - 4);
    p.drawLine(rr, t, rr, b - 3);
    const QRect notch(QPoint(rr - 5, b - 3), QPoint(rr, b));
    p.fillRect(notch, face);
    p.setPen(Qt::black);
    // Three rows of 5, 3 and 1 pixels form an arrow pointing down.
    for (int i = 1; i <= 3; ++i) p.drawLine(notch.left() + i, notch.top() + i, notch.right() - i + 1, notch.top() + i);
}
