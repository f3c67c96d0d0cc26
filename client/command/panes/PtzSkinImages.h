#pragma once

// Every skin image the pan-tilt-zoom tab asks for by name, besides the speed slider's (controls). The skin
// painter draws each of them for every skin folder.

#include <QStringList>

namespace ptz {

// The buttons with a normal and an over image: "ptz_btn_<name>_normal.jpg", "ptz_btn_<name>_over.jpg".
inline QStringList PtzButtonNames() {
    return {QStringLiteral("up"),          QStringLiteral("left_up"),    QStringLiteral("right_up"),
            QStringLiteral("left"),        QStringLiteral("right"),      QStringLiteral("left_down"),
            QStringLiteral("right_down"),  QStringLiteral("down"),       QStringLiteral("cruise"),
            QStringLiteral("focus_minus"), QStringLiteral("focus_add"),  QStringLiteral("light_minus"),
            QStringLiteral("light_add"),   QStringLiteral("zoom_minus"), QStringLiteral("zoom_add"),
            QStringLiteral("light"),       QStringLiteral("wiper")};
}

inline QStringList PtzSkinImageNames() {
    QStringList names{QStringLiteral("ptz_bg.jpg"), QStringLiteral("ptz.jpg"),
                      QStringLiteral("ptz_btn_preset_point.jpg"), QStringLiteral("ptz_btn_preset_point_over.jpg")};
    for (const QString& button : PtzButtonNames()) {
        names << QStringLiteral("ptz_btn_") + button + QStringLiteral("_normal.jpg")
              << QStringLiteral("ptz_btn_") + button + QStringLiteral("_over.jpg");
    }
    return names;
}

}  // namespace ptz
