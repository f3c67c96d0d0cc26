#include "controls/XCombo.h"

#include <QFocusEvent>

#include "controls/MultiListRules.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"

CXCombo::CXCombo(QWidget* list) : CAdvComboBox(list, nullptr), m_list(list) {}

void CXCombo::SendToList(UINT message) {
    if (m_list != nullptr) ::SendMessage(platform::ui::HwndOf(m_list), message, 0, 0);
}

void CXCombo::OnComboCancel() {
    SendToList(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXCombo::OnComboComplete() {
    SendToList(WM_XCOMBOLIST_COMPLETE);
}

void CXCombo::focusOutEvent(QFocusEvent* event) {
    // The base cancels on a loss of the focus; the in-place editor takes the choice instead, so that one
    // decision reaches the list rather than a cancel and a commit racing each other.
    QWidget::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    update();
    SendToList(WM_XCOMBOLIST_COMPLETE);
}
