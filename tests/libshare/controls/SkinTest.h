#pragma once

// Skin folders painted beside the test program by the skin painter.

#include <QString>

#include "controls/ControlsEnv.h"
#include "platform/Paths.h"

inline QString ThemeFolder() {
    return QString::fromStdString(platform::ModuleFolder()) + "Theme/";
}

// Selects a painted skin for the scope of a test, and the program's own afterwards.
class ScopedSkin {
public:
    explicit ScopedSkin(const QString& folder = QStringLiteral("Default"), int style = 1) {
        controls::SetSkinFolder(ThemeFolder() + folder);
        controls::SetSkinStyle(style);
    }
    ~ScopedSkin() {
        controls::SetSkinFolder(QString());
        controls::SetSkinStyle(-1);
    }
    ScopedSkin(const ScopedSkin&) = delete;
    ScopedSkin& operator=(const ScopedSkin&) = delete;
};
