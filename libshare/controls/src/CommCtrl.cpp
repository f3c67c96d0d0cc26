/*
 * Translates Qt keys, buttons and modifiers into their Windows values, and sends a control's
 * messages to its parent or another window. The sending functions use SendMessage, so they return
 * the receiver's answer, and 0 when there is no one to send to.
 */
#include "controls/CommCtrl.h"

#include <QWidget>

#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace controls {

WORD VirtualKeyOf(int qtKey) {
    // Qt gives digits and capital letters their ASCII codes, which are also the Windows virtual
    // key codes, so Key_A passes through as 0x41.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<WORD>(qtKey);
    switch (qtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_F4:
            return VK_F4;
        default:
            // Zero means the key has no translation here.
            return 0;
    }
}

DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= MK_ALT;
    return state;
}

// Fills in the sender's window and id; the caller sets the notification code beforehand. The
// header may be the first member of a larger structure, and it may live on the caller's stack,
// because the call returns only after the parent has handled it.
LRESULT SendNotifyToParent(QWidget* control, NMHDR& hdr) {
    hdr.hwndFrom = platform::ui::HwndOf(control);
    hdr.idFrom = static_cast<UINT_PTR>(platform::ui::GetDlgCtrlID(control));
    QWidget* parent = control != nullptr ? control->parentWidget() : nullptr;
    // The header is already filled at this point, even though nothing is sent.
    if (parent == nullptr) return 0;
    return ::SendMessage(platform::ui::HwndOf(parent), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT SendCommand(HWND window, QWidget* control, UINT code) {
    if (window == nullptr) return 0;
    const WORD id = static_cast<WORD>(platform::ui::GetDlgCtrlID(control));
    // The low word carries the control's id and the high word the notification code, as WM_COMMAND
    // handlers expect.
    return ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, static_cast<WORD>(code)),
                         reinterpret_cast<LPARAM>(platform::ui::HwndOf(control)));
}

LRESULT SendToParent(QWidget* control, UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* parent = control != nullptr ? control->parentWidget() : nullptr;
    // Message number 0 counts as none, so nothing is sent for it.
    if (parent == nullptr || message == 0) return 0;
    return ::SendMessage(platform::ui::HwndOf(parent), message, wParam, lParam);
}

}  // namespace controls
