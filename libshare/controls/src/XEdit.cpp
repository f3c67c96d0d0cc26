/*
 * Gives a list an in-place text editor for one cell, which tells the list once how the editing
 * ended. Enter and a loss of focus send WM_XEDIT_KILL_FOCUS, Esc sends WM_XEDIT_VK_ESCAPE, and
 * whichever comes first wins, because m_bMessageSent blocks the later ones. A loss of focus runs
 * the optional range check before it sends.
 */
#include "controls/XEdit.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QPainter>

#include "controls/ControlsEnv.h"
#include "controls/MultiListRules.h"
#include "foundation/Language.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace {

// A list's cells lie in its viewport.
QWidget* CellArea(QWidget* list) {
    auto* scroll = qobject_cast<QAbstractScrollArea*>(list);
    return scroll != nullptr ? scroll->viewport() : list;
}

}  // namespace

CXEdit::CXEdit(QWidget* list, const QString& initialText)
    : QLineEdit(CellArea(list)), m_strInitText(initialText), m_list(list) {
    platform::ui::SetDlgCtrlID(this, kControlId);
    setFrame(false);
    if (list != nullptr) setFont(list->font());
    setText(m_strInitText);
    selectAll();
}

void CXEdit::SetRange(int minimum, int maximum, BOOL check) {
    m_nMin = minimum;
    m_nMax = maximum;
    m_bRangeCheck = check;
}

BOOL CXEdit::IsAllDigits(const QString& text) {
    return controls::IsAllDigits(text) ? TRUE : FALSE;
}

void CXEdit::SendToList(UINT message) {
    const bool first = !m_bMessageSent;
    // Set before the send, which is synchronous: if the list hides the box while handling it,
    // focusOutEvent runs inside this call and must find the flag up.
    m_bMessageSent = TRUE;
    if (first && m_list != nullptr) ::SendMessage(platform::ui::HwndOf(m_list), message, 0, 0);
}

void CXEdit::CheckRange() {
    if (!m_bRangeCheck || m_rangeChecked) return;
    // Marked first so that a focus change caused by a tip cannot start the check again.
    m_rangeChecked = true;
    const QStringList tips = controls::RangeCheckTips(text(), m_nMin, m_nMax, controls::LangText(LangId(81013)));
    if (tips.isEmpty()) return;
    // A text that draws tips is emptied, so it is already gone when the message reaches the list.
    clear();
    for (const QString& tip : tips) controls::ShowMsgTip(0, tip);
}

bool CXEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver the key to keyPressEvent instead of
            // triggering a shortcut of the window bound to it.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CXEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            SendToList(WM_XEDIT_KILL_FOCUS);
            return;
        case Qt::Key_Escape:
            event->accept();
            SendToList(WM_XEDIT_VK_ESCAPE);
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void CXEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // After the one message (or while the list takes the box away) a loss of the focus means nothing.
    if (m_bMessageSent || event->reason() == Qt::PopupFocusReason) return;
    CheckRange();
    SendToList(WM_XEDIT_KILL_FOCUS);
}

void CXEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Inactive, QPalette::Highlight));
    // The one-pixel pen draws one past the given size, so the rectangle is shrunk to keep the
    // right and bottom lines visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
