#pragma once

// A skinned button that tells its parent when the pointer comes over it (the drop-down buttons of the
// top bar open their menu on hover).

#include "controls/CxButton.h"

// SendMessage to the parent: wParam = the button's control id, lParam = 0.
constexpr UINT WM_MENUBUTTON_HOVER = WM_USER + 0x111;

class CCxMenuButton : public CCxButton {
    Q_OBJECT
public:
    using CCxButton::CCxButton;

protected:
    void OnMouseHover() override;
};
