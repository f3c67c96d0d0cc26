#pragma once

// The common text button of the dialogs: an empty caption is filled from the window text when it is
// painted, and keeps that text afterwards.

#include "controls/CxButton.h"

class CCxTextButton : public CCxButton {
    Q_OBJECT
public:
    using CCxButton::CCxButton;

protected:
    void PrepareCaption() override;
};
