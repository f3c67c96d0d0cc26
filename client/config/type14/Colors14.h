#pragma once

// The popup colours of the type-14 plug-in's copy of the controls: its own defaults (white title bar, grey to
// black bottom bar, grey frame or blue in style 2, square popups), the title text always 60,60,60.

#include "controls/ControlsEnv.h"

namespace config {

controls::PopupColors ReadPopupColors14(const QString& colorFile, int style);
// Makes the plug-in's controls use them.
void InstallPopupColors14();

}  // namespace config
