/*
 * Paints one of a popup dialog's two strips and lets the user move the dialog by dragging it. Mode
 * 0 is the title strip, with a gradient, the parent's window title and a close button; any other
 * mode is the bottom strip, with a gradient alone. The press stores the cursor in m_lastCursor,
 * each permitted move shifts the top-level window by the distance since then, and the release
 * makes the last shift and ends the drag. Resizing places the button again and cuts the rounded
 * corners.
 */
#include "controls/WndPopoTitle.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/Drawing.h"
#include "controls/GlobalFont.h"
#include "controls/MemDCEx.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

CWndPopoTitle::CWndPopoTitle(int mode, QWidget* dialog) : QWidget(dialog), m_mode(mode) {
    platform::ui::SetDlgCtrlID(this, 300);
    if (m_mode == 0) {
        // Created only in mode 0, which is why resizeEvent tests the pointer; as a child of the
        // strip it is deleted with it.
        m_closeButton = new CCxButton(this);
        platform::ui::SetDlgCtrlID(m_closeButton, kCloseButtonId);
        m_closeButton->SetImages(controls::SkinFile(QStringLiteral("dlg_btn_exit.jpg")),
                                 controls::SkinFile(QStringLiteral("dlg_btn_exit_over.jpg")));
        // Closing goes through the dialog's cancel handling, as Esc does.
        connect(m_closeButton, &QAbstractButton::clicked, this,
                [this] { SendMessage(platform::ui::HwndOf(window()), WM_CLOSE, 0, 0); });
    }
}

// The right limit is built from left plus width because RECT excludes its right edge. A client 300
// wide at (0, 0) gives x from 10 up to 200 and y from 4 up to 26; the last 100 pixels stay free of
// text.
QRect CWndPopoTitle::TitleTextRect(const QRect& client) {
    return ToQRect(RECT{client.left() + 10, client.top() + 4, client.left() + client.width() - 100, client.top() + 26});
}

void CWndPopoTitle::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    // Declared after screen and so destroyed before it: the painter it was given is still alive
    // when the buffer goes.
    CMemDCEx dc(&screen, rect());
    const controls::PopupColors& colours = controls::GetPopupColors();
    const RECT client = ToRECT(rect());
    if (m_mode == 0) {
        GradientFillRect(dc, client, colours.title[0], colours.title[1]);
        const QString title = parentWidget() != nullptr ? parentWidget()->windowTitle() : QString();
        if (!title.isEmpty()) {
            dc->setFont(g_globalFont.GetNormalFont());
            dc->setPen(ToQColor(colours.title[2]));
            const QRect textRect = TitleTextRect(rect());
            dc->setClipRect(textRect);
            dc->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        }
    } else {
        GradientFillRect(dc, client, colours.bottom[0], colours.bottom[1]);
    }
}

void CWndPopoTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_closeButton != nullptr) MoveWindowTo(width() - 25, 4, m_closeButton);
    if (controls::GetPopupColors().flatDesign == 0) {
        // Only the outer corners are rounded: the region runs 6 pixels past the inner edge.
        const QRect region =
            m_mode == 0 ? QRect(0, 0, width() + 1, height() + 6) : QRect(0, -6, width() + 1, height() + 7);
        // The intersection trims the overhang, and with it the two unwanted round corners. At
        // height 30 in mode 0 the shape reaches y 36, so its lower curves fall outside the strip.
        setMask(controls::RoundRectRegion(region, 6, 6) & QRegion(rect()));
    } else {
        clearMask();
    }
}

void CWndPopoTitle::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !m_dragging) {
        m_dragging = true;
        m_lastCursor = event->globalPosition().toPoint();
    }
    // Taken here: the dialog's own drag by free spots must not also see it.
    event->accept();
}

// Works in global coordinates because the strip moves along with the dialog, which would shift
// local ones under the cursor. With no separate top-level window nothing moves, but the cursor is
// still recorded.
void CWndPopoTitle::DragTo(const QPoint& globalPos) {
    QWidget* dialog = window();
    if (dialog != nullptr && dialog != this) dialog->move(dialog->pos() + (globalPos - m_lastCursor));
    m_lastCursor = globalPos;
}

void CWndPopoTitle::mouseMoveEvent(QMouseEvent* event) {
    // The dialog follows only the left button alone: Shift, Ctrl or another button stop it.
    const bool leftOnly =
        event->buttons() == Qt::LeftButton && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    // A move that is refused leaves m_lastCursor alone, so the next accepted move, or the release,
    // covers the whole distance travelled meanwhile.
    if (m_dragging && leftOnly) DragTo(event->globalPosition().toPoint());
    event->accept();
}

void CWndPopoTitle::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging && event->button() == Qt::LeftButton) {
        DragTo(event->globalPosition().toPoint());
        m_dragging = false;
        setFocus();
    }
    event->accept();
}
