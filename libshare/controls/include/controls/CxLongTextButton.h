#pragma once

// A text button whose skin defaults are the wide images.

#include "controls/CxTextButton.h"

class CCxLongTextButton : public CCxTextButton {
    Q_OBJECT
public:
    using CCxTextButton::CCxTextButton;

    void SetImages(const QString& normal = QString(), const QString& pressed = QString(),
                   const QString& hover = QString(), const QString& disabled = QString()) override;
};
