#pragma once

// The login window's appearance per customer build: which variant the feature bits choose, and where the
// window, its controls and the painted decoration go. Pure functions of the bits, the template's control
// rectangles, the screen and the picture sizes; the dialog applies the result.

#include <QRect>
#include <QSize>
#include <QString>

#include <map>
#include <set>
#include <vector>

#include "foundation/VersionsMgr.h"

namespace shell {

// Control ids of the login dialog (template 142).
namespace login_id {
constexpr int kLogin = 1;
constexpr int kStatic = 1002;
constexpr int kExit = 1003;
constexpr int kClose = 1004;
constexpr int kSettings = 1005;
constexpr int kSpare = 1012;
constexpr int kPassword = 1013;
constexpr int kPort = 1014;
constexpr int kUserLabel = 1018;
constexpr int kPasswordLabel = 1019;
constexpr int kServerLabel = 1020;
constexpr int kMinimise = 1092;
constexpr int kServer = 1096;
constexpr int kPortLabel = 1220;
constexpr int kUser = 1384;
constexpr int kRemember = 1410;
constexpr int kAutoLogin = 1411;
}  // namespace login_id

enum class LoginVariant { Default, A, B, C, D, E };

// The login background is stretched over the window; its top band, with the line under it, covers this share of
// the height. The form stays below it.
constexpr double kLoginBandShare = 121.0 / 330.0;

// First match of: A Client bit 3; B bit 5; C bit 12; D bit 18 with sub-client bit 0; E bit 18 alone.
LoginVariant ChooseLoginVariant(const ClientVersionBits& bits);

// One picture painted over the background, with its caption text id (0: none).
struct LoginPicture {
    QString image;
    QRect rect;
    int textId = 0;
};

struct LoginLayoutInput {
    QSize templateSize;               // the dialog template's size in pixels
    std::map<int, QRect> controls;    // template rectangles by control id
    QSize screen;                     // available screen size
    std::map<QString, QSize> images;  // natural sizes of the variant's pictures (missing: 0 x 0)
    int settingsTextWidth = 0;        // variant D: width of text 65015 as painted
};

struct LoginLayout {
    QRect window;                        // position and size
    bool centred = false;                // the variant centred the window itself
    std::map<int, QRect> controls;       // every control's rectangle
    std::set<int> hidden;                // controls the variant hides
    std::set<int> leftAligned;           // labels made left-aligned
    QRect panel;                         // the ground behind the form: inputs, check boxes and button row
    std::vector<LoginPicture> pictures;  // variant E: tiles, panel, user icon
    QRect panelText;                     // variant E: the box of text 35201, clear of the settings button
    QPoint settingsText;                 // variant D: where text 65015 starts
};

// The window and controls of a variant. Default, A, B and D leave the position to the caller, who centres the
// window on the screen; C and E are centred here.
LoginLayout ArrangeLogin(LoginVariant variant, const LoginLayoutInput& input);

// Button pictures (normal, pressed, hover) by the bits; empty names mean the skin's default button pictures.
struct LoginButtonImages {
    QString normal;
    QString pressed;
    QString hover;
};
std::map<int, LoginButtonImages> LoginButtonImagesFor(const ClientVersionBits& bits);

}  // namespace shell
