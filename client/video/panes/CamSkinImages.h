#pragma once

// Every skin image the camera pane, its colour tab and its call-status tab ask for by name. The skin painter
// draws each of them for every skin folder.

#include <QStringList>

namespace video {

inline QStringList CamSkinImageNames() {
    return {
        QStringLiteral("pan_cam_bg.png"),            // background of the camera pane's tabs
        QStringLiteral("uinbut_system_normal.jpg"),  // tab buttons, default skin
        QStringLiteral("uinbut_system_over.jpg"),
        QStringLiteral("color_bri.png"),  // the colour rows' labels
        QStringLiteral("color_con.png"),
        QStringLiteral("color_hue.png"),
        QStringLiteral("color_sat.png"),
        QStringLiteral("color_exp.png"),
        QStringLiteral("vur_btn_bk.jpg"),  // the colour tab's default button, client bit 18
        QStringLiteral("vur_btn_bk_over.jpg"),
        QStringLiteral("vur_btn_bk_unenable.jpg"),
        QStringLiteral("page_left_center1-5.jpg"),  // the camera pane's corner, client bit 12
    };
}

}  // namespace video
