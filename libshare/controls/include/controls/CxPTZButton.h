#pragma once

// A skinned button for pan-tilt-zoom keys: the parent hears of the press and the release before the
// button handles them, so a camera can move while the key is held.

#include "controls/CxButton.h"

// SendMessage to the parent: wParam = the button's control id, lParam = 0x201 on press, 0x202 on release.
constexpr UINT WM_PTZBUTTON = WM_USER + 0x101;

class CCxPTZButton : public CCxButton {
    Q_OBJECT
public:
    using CCxButton::CCxButton;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
