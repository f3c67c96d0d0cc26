/*
 * Works out the login window's geometry and button pictures from sizes and version bits alone,
 * without touching a widget. ChooseLoginVariant turns the bits into a variant; ArrangeLogin starts
 * from the template's rectangles, lets that variant's Arrange function rework them and then
 * measures the panel around the form. Control rectangles are relative to the window, while the
 * window's own rectangle may be a screen position. QRect's right() and bottom() name the last
 * pixel inside, hence the many "+ 1" terms. LoginButtonImagesFor reads the bits again instead of
 * the variant.
 */
#include "login/LoginLayout.h"

#include "foundation/Language.h"

#include <algorithm>

namespace shell {

using namespace login_id;

// The first set bit wins, so 12 and 18 together give C. Sub-client bit 0 counts only when the
// choice reaches bit 18.
LoginVariant ChooseLoginVariant(const ClientVersionBits& bits) {
    if (bits.Main(3)) return LoginVariant::A;
    if (bits.Main(5)) return LoginVariant::B;
    if (bits.Main(12)) return LoginVariant::C;
    if (bits.Main(18)) return bits.Sub(0) ? LoginVariant::D : LoginVariant::E;
    return LoginVariant::Default;
}

namespace {

QSize ImageSize(const LoginLayoutInput& input, const QString& name) {
    const auto it = input.images.find(name);
    // An unknown picture gives QSize(), which is -1 by -1 and not 0 by 0; callers test it with
    // isEmpty().
    return it == input.images.end() ? QSize() : it->second;
}

QRect Control(const LoginLayout& layout, int id) {
    const auto it = layout.controls.find(id);
    return it == layout.controls.end() ? QRect() : it->second;
}

// Moves a control by (dx, dy) and makes it dh pixels higher.
void MoveBy(LoginLayout& layout, int id, int dx, int dy, int dh = 0) {
    // Height is added after the move, so the control grows downwards from its new top. An id
    // missing from the map is created here with an empty rectangle.
    QRect& r = layout.controls[id];
    r.translate(dx, dy);
    r.setHeight(r.height() + dh);
}

void Place(LoginLayout& layout, int id, int x, int y, int w, int h) {
    layout.controls[id] = QRect(x, y, w, h);
}

void MoveTo(LoginLayout& layout, int id, int x, int y) {
    layout.controls[id].moveTo(x, y);
}

// On a 1920 by 1080 screen a 1366 by 768 window starts at (277, 156); a window larger than the
// screen gets a negative corner.
QRect Centred(QSize size, QSize screen) {
    return QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
}

// The labels and boxes of the visible rows.
QRect InputColumn(const LoginLayout& layout) {
    // Uniting with a null rectangle returns the other one, so neither the start value nor a
    // missing control pulls the column towards the origin. Hidden rows must be marked before this
    // is called.
    QRect column;
    for (int id : {kUserLabel, kUser, kPasswordLabel, kPassword, kServerLabel, kServer})
        if (layout.hidden.count(id) == 0) column |= Control(layout, id);
    return column;
}

// Puts the login and exit pair, its spacing kept, in the middle under the inputs.
void CentreButtons(LoginLayout& layout) {
    const QRect column = InputColumn(layout);
    const QRect login = Control(layout, kLogin);
    // Assumes exit stands to the right of login. With a column from 100, 300 wide, login at 90 and
    // a pair 160 wide, dx is 100 + 70 - 90 = 80, and both buttons move by it.
    const int pair = Control(layout, kExit).right() + 1 - login.left();
    const int dx = column.left() + (column.width() - pair) / 2 - login.left();
    MoveBy(layout, kLogin, dx, 0);
    MoveBy(layout, kExit, dx, 0);
}

void ArrangeA(LoginLayout& layout) {
    // Only the inputs and check boxes move; the window and its buttons keep the template's places.
    for (int id : {kUserLabel, kPasswordLabel, kServerLabel, kUser, kPassword, kServer, kRemember, kAutoLogin})
        MoveBy(layout, id, 40, 10);
}

void ArrangeB(LoginLayout& layout) {
    layout.window = QRect(0, 0, 1095, 678);
    const int W = layout.window.width(), H = layout.window.height();
    // Integer division gives a = 345 and c = 169. The rows then move down 149, 158 and 167, so
    // each gap grows by 9 less the 3 pixels of added height.
    const int a = W / 3 - 20, c = H / 4;
    MoveBy(layout, kUserLabel, a, c - 20, 3);
    MoveBy(layout, kUser, a, c - 20, 3);
    MoveBy(layout, kPasswordLabel, a, c - 11, 3);
    MoveBy(layout, kPassword, a, c - 11, 3);
    MoveBy(layout, kServerLabel, a, c - 2, 3);
    MoveBy(layout, kServer, a, c - 2, 3);
    MoveBy(layout, kRemember, a, c + 4);
    MoveBy(layout, kAutoLogin, a - 10, c + 4);
    // The shifts of -80 and -65 widen the gap between the buttons by 15; CentreButtons keeps that
    // gap and sets the final horizontal position.
    MoveBy(layout, kLogin, a - 80, c + 10);
    MoveBy(layout, kExit, a - 65, c + 10);
    CentreButtons(layout);
    // All three window buttons take the minimise button's size and sit flush in the top right
    // corner: 30 pixels wide, they start at 1005, 1035 and 1065.
    const QSize button = Control(layout, kMinimise).size();
    const int w = button.width(), h = button.height();
    Place(layout, kSettings, W - 3 * w, 0, w, h);
    Place(layout, kMinimise, W - 2 * w, 0, w, h);
    Place(layout, kClose, W - w, 0, w, h);
}

void ArrangeC(LoginLayout& layout, const LoginLayoutInput& input) {
    layout.window = Centred(QSize(600, 300), input.screen);
    layout.centred = true;
    // Read before the Place calls below replace the login button's rectangle.
    const QSize login = Control(layout, kLogin).size();
    const int h = login.height(), w = login.width();
    Place(layout, kUserLabel, 10, 180, 50, h);
    Place(layout, kUser, 65, 180, 110, h);
    Place(layout, kPasswordLabel, 175, 180, 60, h);
    Place(layout, kPassword, 240, 180, 110, h - 5);
    Place(layout, kServerLabel, 350, 180, 60, h);
    Place(layout, kServer, 415, 180, 160, h);
    // Check boxes and buttons hang from a right edge at 580 with 20 pixels between neighbours. For
    // w = 80, remember starts at 390 and auto-login at 495, login at 400 and exit at 500.
    Place(layout, kRemember, 550 - 2 * w, 220, w + 5, h);
    Place(layout, kAutoLogin, 575 - w, 220, w + 5, h);
    Place(layout, kLogin, 560 - 2 * w, 260, w, h);
    Place(layout, kExit, 580 - w, 260, w, h);
    layout.hidden.insert({kSettings, kClose, kMinimise});
}

// The small window keeps the template's rows, less the hidden server row, centred across the window and in the
// space under the band, with its settings button at the right end of the button row.
void ArrangeD(LoginLayout& layout, const LoginLayoutInput& input) {
    layout.window = QRect(0, 0, 450, 280);
    // Hidden before InputColumn runs, so the server row does not count in the width that is
    // centred.
    layout.hidden.insert({kServerLabel, kServer, kClose, kMinimise});
    const int W = layout.window.width(), H = layout.window.height();
    const QRect user = Control(layout, kUser), password = Control(layout, kPassword);
    const QRect login = Control(layout, kLogin);
    // The hidden server row keeps its template rectangle, and its distance from the password row
    // is how far everything below closes up.
    const int serverRow = Control(layout, kServer).top() - password.top();
    const QRect column = InputColumn(layout);
    const int dx = (W - column.width()) / 2 - column.left();
    const int band = static_cast<int>(H * kLoginBandShare);
    const int block = login.bottom() + 1 - serverRow - user.top();
    // With user at 80, a row step of 34, login from 220 to 243 and a band of 100, block is 130 and
    // dy is 45. The user row lands at 125 and the buttons end at 255, 25 pixels above the bottom,
    // the same space as under the band.
    const int dy = band + (H - band - block) / 2 - user.top();
    for (int id : {kUserLabel, kUser, kPasswordLabel, kPassword}) MoveBy(layout, id, dx, dy);
    for (int id : {kRemember, kAutoLogin}) MoveBy(layout, id, dx, dy - serverRow);
    const int buttons = login.top() + dy - serverRow;
    MoveTo(layout, kLogin, 60, buttons);
    MoveTo(layout, kExit, login.width() + 80, buttons);
    // The column was measured before the move, so dx is added to line the settings button up with
    // the right end of the moved inputs.
    MoveTo(layout, kSettings, column.right() + dx + 1 - Control(layout, kSettings).width(), buttons + 3);
    // The text ends left of the button; 33 pixels hold a short one.
    const QRect settings = Control(layout, kSettings);
    // A 50-pixel text starts 54 left of the button, leaving 4 between them; up to 29 pixels the
    // fixed 33 applies.
    layout.settingsText = QPoint(settings.left() - std::max(33, input.settingsTextWidth + 4), settings.top() + 1);
}

// Eight captioned tiles fill the left side and the login panel stands to their right. Each
// position is derived from the sizes of the pictures before it, so a picture of another size
// shifts everything after it.
void ArrangeE(LoginLayout& layout, const LoginLayoutInput& input) {
    layout.window = Centred(QSize(1366, 768), input.screen);
    layout.centred = true;
    layout.hidden.insert({kClose, kMinimise});
    const auto size = [&](const char* name) { return ImageSize(input, QString::fromLatin1(name)); };
    const struct {
        const char* image;
        int textId;
    } tiles[8] = {{"login_video.png", LangId(81003)},  {"login_speak.png", LangId(81004)},
                  {"login_GPS.png", LangId(81005)},    {"login_SYS.png", LangId(81006)},
                  {"login_alarm.png", LangId(81007)},  {"login_drive.png", LangId(81008)},
                  {"login_device.png", LangId(81009)}, {"login_report.png", LangId(81010)}};
    QRect r[8];
    // Tiles are 8 pixels apart across and 7 down, and each needs the ones it refers to computed
    // first. With a first tile 100 wide, the second column starts at 233 + 100 + 8 = 341.
    r[0] = QRect(QPoint(233, 212), size(tiles[0].image));
    r[1] = QRect(QPoint(r[0].left(), r[0].bottom() + 1 + 7), size(tiles[1].image));
    r[2] = QRect(QPoint(r[0].right() + 1 + 8, 212), size(tiles[2].image));
    r[3] = QRect(QPoint(r[2].right() + 1 + 8, 212), size(tiles[3].image));
    r[4] = QRect(QPoint(r[2].left(), r[2].bottom() + 1 + 7), size(tiles[4].image));
    r[5] = QRect(QPoint(r[4].left(), r[4].bottom() + 1 + 7), size(tiles[5].image));
    r[6] = QRect(QPoint(r[4].right() + 1 + 8, r[4].top()), size(tiles[6].image));
    r[7] = QRect(QPoint(r[5].right() + 1 + 8, r[6].bottom() + 1 + 7), size(tiles[7].image));
    for (int i = 0; i < 8; ++i) layout.pictures.push_back({QString::fromLatin1(tiles[i].image), r[i], tiles[i].textId});

    // 257 is the left edge 233 plus three gaps of 8, so the panel starts 8 pixels after the last
    // tile, measured along the row of tiles 0, 5 and 7.
    const QPoint panel(257 + r[0].width() + r[5].width() + r[7].width(), 212);
    layout.pictures.push_back({QStringLiteral("login_bk2.png"), QRect(panel, size("login_bk2.png")), 0});
    const QSize user = size("login_username.png");
    layout.pictures.push_back({QStringLiteral("login_username.png"), QRect(panel + QPoint(12, 5), user), 0});
    // The settings button in the panel's top right corner, level with the user icon; the caption stops short
    // of it.
    const QSize panelSize = size("login_bk2.png");
    const QSize settings = Control(layout, kSettings).size();
    // Without the panel picture there is no width to align to, so a fixed offset is used.
    // Otherwise a 260-wide panel puts a 24-pixel button at 224, level with the icon's middle.
    if (panelSize.isEmpty())
        MoveTo(layout, kSettings, panel.x() + 190, panel.y() + 5);
    else
        MoveTo(layout, kSettings, panel.x() + panelSize.width() - 12 - settings.width(),
               panel.y() + 5 + (user.height() - settings.height()) / 2);
    layout.panelText = QRect(panel + QPoint(user.width() + 17, 5), QSize(180, 32));
    // Needs the settings button in its final place; setRight only shortens the caption and leaves
    // its start alone.
    layout.panelText.setRight(std::min(layout.panelText.right(), Control(layout, kSettings).left() - 8));

    // The input column fills the panel between equal margins; the button row spans it.
    const int x = panel.x() + 25;
    int y = panel.y() + user.height() + 10 + 25;
    const QRect userBox = Control(layout, kUser);
    // A 260-wide panel gives boxes of 210; without the picture they keep the template's width.
    const int width = panelSize.isEmpty() ? userBox.width() : panelSize.width() - 2 * 25;
    // Each call moves y on, so the order of the calls is the order on screen. The sizes passed in
    // are read before Place overwrites the same control.
    const auto row = [&](int id, QSize rowSize) {
        Place(layout, id, x, y, rowSize.width(), rowSize.height());
        y += rowSize.height() + 7;
    };
    row(kUserLabel, Control(layout, kUserLabel).size());
    row(kUser, QSize(width, userBox.height()));
    row(kPasswordLabel, Control(layout, kPasswordLabel).size());
    row(kPassword, QSize(width, userBox.height()));
    row(kServerLabel, Control(layout, kServerLabel).size());
    row(kServer, QSize(width, Control(layout, kServer).height()));
    layout.leftAligned.insert({kUserLabel, kPasswordLabel, kServerLabel});
    // The last row already added 7, so this makes the gap above the check boxes 14.
    y += 14 - 7;
    const QRect remember = Control(layout, kRemember);
    MoveTo(layout, kRemember, x, y);
    MoveTo(layout, kAutoLogin, x + remember.width(), y);
    y += remember.height() + 14;
    const QRect login = Control(layout, kLogin);
    MoveTo(layout, kLogin, x, y);
    // Exit ends with the column but never comes closer than 8 pixels to login: in a 210 column two
    // 90-wide buttons put it at 120, two 120-wide ones at 128, past the column's end.
    MoveTo(layout, kExit, std::max(x + width - Control(layout, kExit).width(), x + login.width() + 8), y);
}

}  // namespace

LoginLayout ArrangeLogin(LoginVariant variant, const LoginLayoutInput& input) {
    LoginLayout layout;
    // The default variant leaves these template values as they are; the other variants change them
    // in place.
    layout.window = QRect(QPoint(0, 0), input.templateSize);
    layout.controls = input.controls;
    switch (variant) {
        case LoginVariant::Default:
            break;
        case LoginVariant::A:
            ArrangeA(layout);
            break;
        case LoginVariant::B:
            ArrangeB(layout);
            break;
        case LoginVariant::C:
            ArrangeC(layout, input);
            break;
        case LoginVariant::D:
            ArrangeD(layout, input);
            break;
        case LoginVariant::E:
            ArrangeE(layout, input);
            break;
    }
    QRect form = InputColumn(layout);
    for (int id : {kRemember, kAutoLogin, kLogin, kExit}) form |= Control(layout, id);
    // Clipped to the window's size from the origin and not to layout.window itself, whose corner
    // is a screen position for C and E: C on a 1920 by 1080 screen has it at (660, 390).
    layout.panel = form.adjusted(-16, -12, 16, 12) & QRect(QPoint(0, 0), layout.window.size());
    return layout;
}

std::map<int, LoginButtonImages> LoginButtonImagesFor(const ClientVersionBits& bits) {
    std::map<int, LoginButtonImages> images;
    images[kSettings] = {"dlg_login_btn_sz.jpg", "dlg_login_btn_sz_over.jpg", ""};
    images[kClose] = {"login_btn_close.jpg", "login_btn_close_over.jpg", ""};
    images[kMinimise] = {"login_btn_min.jpg", "login_btn_min_over.jpg", ""};
    // Empty entries give login and exit a key in the map for every build.
    images[kLogin] = {};
    images[kExit] = {};
    // The bit-18 branches below overwrite this, so with both bits set the buttons take the bit-18
    // pictures although the layout is C.
    if (bits.Main(12)) images[kLogin] = images[kExit] = {"dl_buttom_on.jpg", "dl_buttom_click.jpg", ""};
    // The bit-18 builds choose by sub-client bit 0, whatever variant the layout took.
    if (bits.Main(18) && bits.Sub(0)) {
        images[kSettings] = {"config_btn.jpg", "config_btn_over.jpg", ""};
        images[kLogin] = images[kExit] = {"login_btn.jpg", "login_btn_over.jpg", "login_btn_over.jpg"};
    } else if (bits.Main(18)) {
        // Settings keeps its common pictures here; only the sub-client branch replaces them.
        images[kLogin] =
            images[kExit] = {"dlg_login_btn_dl.jpg", "dlg_login_btn_dl_unenable.jpg", "dlg_login_btn_dl_over.jpg"};
    }
    return images;
}

}  // namespace shell
