/*
 * Tells the parent window by a sent message, carrying the button's control id, that the mouse
 * hovers over it.
 */
#include "controls/CxMenuButton.h"

#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

void CCxMenuButton::OnMouseHover() {
    if (parentWidget() == nullptr) return;
    SendMessage(platform::ui::HwndOf(parentWidget()), WM_MENUBUTTON_HOVER,
                static_cast<WPARAM>(platform::ui::GetDlgCtrlID(this)), 0);
}
