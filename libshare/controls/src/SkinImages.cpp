#include "controls/SkinImages.h"

#include "controls/CxButton.h"

namespace controls {

QStringList SkinImageNames() {
    QStringList names = CxButtonSkinImages();
    names << QStringLiteral("dlg_btn_exit.jpg") << QStringLiteral("dlg_btn_exit_over.jpg")
          << QStringLiteral("msg_tip.png");
    // Bitmaps by resource id: the tree's check-box states (139) and the two pairs of volume-bar channels
    // (345/346, and 451/135 for the other customer build); their top-left pixel is the key colour.
    names << QStringLiteral("res_139.png") << QStringLiteral("res_345.png") << QStringLiteral("res_346.png")
          << QStringLiteral("res_451.png") << QStringLiteral("res_135.png");
    // The speed slider of the pan-tilt-zoom pane.
    names << QStringLiteral("ptz_slider_speed_bg.jpg") << QStringLiteral("ptz_slider_speed_thumb_normal.jpg")
          << QStringLiteral("ptz_slider_speed_thumb_over.jpg") << QStringLiteral("ptz_slider_speed_channel.jpg");
    // The speech window's split Send button and its preset drop-down beside it.
    names << QStringLiteral("btn_split_bk.jpg") << QStringLiteral("btn_split_bk_unable.jpg")
          << QStringLiteral("btn_split_bk_over.jpg") << QStringLiteral("btn_drop_bk.jpg")
          << QStringLiteral("btn_drop_bk_unable.jpg") << QStringLiteral("btn_drop_bk_over.jpg");
    return names;
}

}  // namespace controls
