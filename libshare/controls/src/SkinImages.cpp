#include "controls/SkinImages.h"

#include "controls/CxButton.h"

namespace controls {

QStringList SkinImageNames() {
    QStringList names = CxButtonSkinImages();
    names << QStringLiteral("dlg_btn_exit.jpg") << QStringLiteral("dlg_btn_exit_over.jpg")
          << QStringLiteral("msg_tip.png");
    return names;
}

}  // namespace controls
