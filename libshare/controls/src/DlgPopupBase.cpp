/*
 * Gives frameless popups their common frame, creation order, painting and dragging. Create runs
 * once, on DoModal or on the first show, and calls OnCreatePopup before OnInitDialog. Painting and
 * resizing both take their areas from ComputePopupLayout, so the title and bottom strips match the
 * painted body. Derived dialogs add their content through DrawPopup and OnSizePopup.
 */
#include "controls/DlgPopupBase.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "controls/Drawing.h"
#include "controls/MemDCEx.h"
#include "controls/WndPopoTitle.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace controls {

// Splits the client area into title, body and bottom strips inside a border one pixel wide. For
// 330 by 198 at the origin, the title covers rows 1 to 30, the body 30 to 187 and the bottom 187
// to 196. The body shares one row with each strip, so no gap shows between them.
PopupLayout ComputePopupLayout(const QRect& client) {
    const int l = client.left();
    const int t = client.top();
    const int w = client.width();
    const int r = l + w;
    const int b = t + client.height();
    PopupLayout layout;
    layout.title = QRect(l + 1, t + 1, w - 2, 30);
    layout.bottom = QRect(l + 1, b - 11, w - 2, 10);
    layout.body = ToQRect(RECT{l + 1, t + 30, r - 1, b - 10});
    return layout;
}

// Converts dialog units at a fixed 6 by 13 pixel base, rounding down: 261 by 54 units become 391
// by 87 pixels.
QSize DluToPixels(QSize dlu) {
    return QSize(dlu.width() * 6 / 4, dlu.height() * 13 / 8);
}

QPoint DluToPixels(QPoint dlu) {
    return QPoint(dlu.x() * 6 / 4, dlu.y() * 13 / 8);
}

}  // namespace controls

CDlgPopupBase::CDlgPopupBase(int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_templateId(templateId) {
    // Popups have no drop shadow and paint every pixel themselves.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    m_title = new CWndPopoTitle(0, this);
    m_bottom = new CWndPopoTitle(1, this);
    platform::ui::HwndOf(this);
}

CDlgPopupBase::~CDlgPopupBase() = default;

void CDlgPopupBase::Create() {
    if (m_created) return;
    // Set before the hooks run, so a show triggered from within them does not create the popup
    // again.
    m_created = true;
    OnCreatePopup();
    OnInitDialog();
}

int CDlgPopupBase::DoModal() {
    // Cleared before Create, because OnInitDialog may already call done. In that case exec would
    // open a dialog that has ended, so the stored result is returned instead.
    m_ended = false;
    Create();
    if (m_ended) return result();
    return exec();
}

void CDlgPopupBase::done(int result) {
    m_ended = true;
    QDialog::done(result);
}

void CDlgPopupBase::MoveWindowTo(int x, int y, QWidget* window) {
    ::MoveWindowTo(x, y, window);
}

void CDlgPopupBase::showEvent(QShowEvent* event) {
    Create();
    QDialog::showEvent(event);
}

void CDlgPopupBase::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries the keypad flag; Enter with any other modifier is QDialog's.
    if (m_enterButton == nullptr || !enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter is consumed even when the button is disabled or hidden, so QDialog does not pick
    // another default button.
    event->accept();
    if (m_enterButton->isEnabled() && m_enterButton->isVisibleTo(this)) m_enterButton->click();
}

void CDlgPopupBase::paintEvent(QPaintEvent* event) {
    QPainter screen(this);
    // Only the part that changed: a label's update (a count-down tip's second) repaints its own rectangle.
    CMemDCEx dc(&screen, event->rect());
    const auto layout = controls::ComputePopupLayout(rect());
    // The base colour covers the whole dialog first; the white body on top leaves it visible as
    // the border.
    dc->fillRect(rect(), ToQColor(controls::GetPopupColors().base));
    dc->fillRect(layout.body, Qt::white);
    DrawPopup(dc);
}

void CDlgPopupBase::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const auto layout = controls::ComputePopupLayout(rect());
    m_title->setGeometry(layout.title);
    m_bottom->setGeometry(layout.bottom);
    OnSizePopup(width(), height());
    if (controls::GetPopupColors().flatDesign == 0) {
        SetRoundWindowRgn(this);
    } else {
        // Removes a mask left from an earlier resize under the rounded design.
        clearMask();
    }
    update();
}

// A press on a free spot of the dialog (no child control took it) drags the dialog, as a caption would.
void CDlgPopupBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Remembers the grabbed point relative to the window. With the press at (500, 300) and the
        // window at (450, 280) the offset is (50, 20), so moving the mouse to (510, 305) puts the
        // window at (460, 285).
        m_dragOffset = event->globalPosition().toPoint() - pos();
    }
    QDialog::mousePressEvent(event);
}

void CDlgPopupBase::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CDlgPopupBase::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

// The dialog owns both buttons as their parent; captions and positions are left to the caller.
void CDlgPopupBase::CreateOkCancelButtons(CCxTextButton** ok, CCxTextButton** cancel) {
    *ok = new CCxTextButton(this);
    *cancel = new CCxTextButton(this);
    (*ok)->SetImages();
    (*cancel)->SetImages();
    platform::ui::SetDlgCtrlID(*ok, IDOK);
    platform::ui::SetDlgCtrlID(*cancel, IDCANCEL);
    connect(*ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(*cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}
