#include "Colors14.h"

namespace config {

controls::PopupColors ReadPopupColors14(const QString& colorFile, int style) {
    const bool blue = style == 2;
    controls::PopupColors c;
    c.title[0] = controls::ReadSkinColor(colorFile, "m_dwRGBWndPopoTitle[0]", RGB(255, 255, 255));
    c.title[1] = controls::ReadSkinColor(colorFile, "m_dwRGBWndPopoTitle[1]", RGB(255, 255, 255));
    // The plug-in has no key for the title text.
    c.title[2] = RGB(60, 60, 60);
    c.bottom[0] = controls::ReadSkinColor(colorFile, "m_dwRGBWndPopoBottom[0]", RGB(180, 180, 180));
    c.bottom[1] = controls::ReadSkinColor(colorFile, "m_dwRGBWndPopoBottom[1]", RGB(0, 0, 0));
    // Both defaults are non-zero: square popups unless the skin says 0,0,0.
    c.flatDesign = static_cast<int>(
        controls::ReadSkinColor(colorFile, "m_nFlatDesign", blue ? RGB(15, 76, 139) : RGB(127, 127, 127)));
    c.base = controls::ReadSkinColor(colorFile, "m_dwRGBDlgPopupBase", blue ? RGB(133, 181, 227) : RGB(180, 180, 180));
    return c;
}

void InstallPopupColors14() {
    controls::SetPopupColorReader(&ReadPopupColors14);
}

}  // namespace config
