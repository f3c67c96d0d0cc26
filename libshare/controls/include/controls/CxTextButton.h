#pragma once

// The common text button of the dialogs: an empty caption is filled from the window text when it is
// painted, and keeps that text afterwards.

#include "controls/CxButton.h"

namespace controls {
// The configuration plug-ins' builds draw every text button's caption vertically centred, whatever vertical
// position code gives it. Off in the program.
void SetTextButtonsCentred(bool centred);
bool TextButtonsCentred();
}  // namespace controls

class CCxTextButton : public CCxButton {
    Q_OBJECT
public:
    using CCxButton::CCxButton;

    // Centred when the module centres text buttons' captions (SetTextButtonsCentred), else m_nTextY.
    int CaptionY() const override;

protected:
    void PrepareCaption() override;
};
