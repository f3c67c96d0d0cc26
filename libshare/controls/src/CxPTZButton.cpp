/*
 * Reports the left button's press and release to the parent as separate messages with the control
 * id, so the parent can act while the button is held.
 */
#include "controls/CxPTZButton.h"

#include <QMouseEvent>

#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

void CCxPTZButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && parentWidget() != nullptr) {
        SendMessage(platform::ui::HwndOf(parentWidget()), WM_PTZBUTTON,
                    static_cast<WPARAM>(platform::ui::GetDlgCtrlID(this)), WM_LBUTTONDOWN);
    }
    CCxButton::mousePressEvent(event);
}

void CCxPTZButton::mouseReleaseEvent(QMouseEvent* event) {
    // Arrives here also when released outside: the press grabbed the mouse.
    if (event->button() == Qt::LeftButton && parentWidget() != nullptr) {
        // Sent before the base class sees the release, so the parent hears of it ahead of the
        // base's own handling.
        SendMessage(platform::ui::HwndOf(parentWidget()), WM_PTZBUTTON,
                    static_cast<WPARAM>(platform::ui::GetDlgCtrlID(this)), WM_LBUTTONUP);
    }
    CCxButton::mouseReleaseEvent(event);
}
