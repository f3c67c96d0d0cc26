#include "login/LoginLayout.h"

#include "foundation/Language.h"

namespace shell {

using namespace login_id;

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
    return it == input.images.end() ? QSize() : it->second;
}

QRect Control(const LoginLayout& layout, int id) {
    const auto it = layout.controls.find(id);
    return it == layout.controls.end() ? QRect() : it->second;
}

// Moves a control by (dx, dy) and makes it dh pixels higher.
void MoveBy(LoginLayout& layout, int id, int dx, int dy, int dh = 0) {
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

QRect Centred(QSize size, QSize screen) {
    return QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
}

void ArrangeA(LoginLayout& layout) {
    for (int id : {kUserLabel, kPasswordLabel, kServerLabel, kUser, kPassword, kServer, kRemember, kAutoLogin})
        MoveBy(layout, id, 40, 10);
}

void ArrangeB(LoginLayout& layout) {
    layout.window = QRect(0, 0, 1095, 678);
    const int W = layout.window.width(), H = layout.window.height();
    const int a = W / 3 - 20, c = H / 4;
    MoveBy(layout, kUserLabel, a, c - 20, 3);
    MoveBy(layout, kUser, a, c - 20, 3);
    MoveBy(layout, kPasswordLabel, a, c - 11, 3);
    MoveBy(layout, kPassword, a, c - 11, 3);
    MoveBy(layout, kServerLabel, a, c - 2, 3);
    MoveBy(layout, kServer, a, c - 2, 3);
    MoveBy(layout, kRemember, a, c + 4);
    MoveBy(layout, kAutoLogin, a - 10, c + 4);
    MoveBy(layout, kLogin, a - 80, c + 10);
    MoveBy(layout, kExit, a - 65, c + 10);
    const QSize button = Control(layout, kMinimise).size();
    const int w = button.width(), h = button.height();
    Place(layout, kSettings, W - 3 * w, 0, w, h);
    Place(layout, kMinimise, W - 2 * w, 0, w, h);
    Place(layout, kClose, W - w, 0, w, h);
}

void ArrangeC(LoginLayout& layout, const LoginLayoutInput& input) {
    layout.window = Centred(QSize(600, 300), input.screen);
    layout.centred = true;
    const QSize login = Control(layout, kLogin).size();
    const int h = login.height(), w = login.width();
    Place(layout, kUserLabel, 10, 180, 50, h);
    Place(layout, kUser, 65, 180, 110, h);
    Place(layout, kPasswordLabel, 175, 180, 60, h);
    Place(layout, kPassword, 240, 180, 110, h - 5);
    Place(layout, kServerLabel, 350, 180, 60, h);
    Place(layout, kServer, 415, 180, 160, h);
    Place(layout, kRemember, 550 - 2 * w, 220, w + 5, h);
    Place(layout, kAutoLogin, 575 - w, 220, w + 5, h);
    Place(layout, kLogin, 560 - 2 * w, 260, w, h);
    Place(layout, kExit, 580 - w, 260, w, h);
    layout.hidden.insert({kSettings, kClose, kMinimise});
}

void ArrangeD(LoginLayout& layout) {
    layout.window = QRect(0, 0, 450, 280);
    const auto own = [&](int id) { return Control(layout, id).left() + 40; };
    MoveTo(layout, kUserLabel, own(kUserLabel), 80);
    MoveTo(layout, kUser, own(kUser), 80);
    int y = 80 + Control(layout, kUser).height() + 90;
    MoveTo(layout, kPasswordLabel, own(kPasswordLabel), y + 13);
    MoveTo(layout, kPassword, own(kPassword), y + 10);
    y += Control(layout, kPassword).height() + 20;
    MoveTo(layout, kRemember, own(kRemember), y + 10);
    MoveTo(layout, kAutoLogin, own(kAutoLogin), y + 10);
    y += Control(layout, kAutoLogin).height() + 40;
    MoveTo(layout, kLogin, 60, y + 10);
    MoveTo(layout, kExit, Control(layout, kLogin).width() + 80, y + 10);
    MoveTo(layout, kSettings, 430 - Control(layout, kSettings).width(), y + 13);
    layout.hidden.insert({kServerLabel, kServer, kClose, kMinimise});
    const QRect settings = Control(layout, kSettings);
    layout.settingsText = QPoint(settings.left() - 33, settings.top() + 1);
}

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
    r[0] = QRect(QPoint(233, 212), size(tiles[0].image));
    r[1] = QRect(QPoint(r[0].left(), r[0].bottom() + 1 + 7), size(tiles[1].image));
    r[2] = QRect(QPoint(r[0].right() + 1 + 8, 212), size(tiles[2].image));
    r[3] = QRect(QPoint(r[2].right() + 1 + 8, 212), size(tiles[3].image));
    r[4] = QRect(QPoint(r[2].left(), r[2].bottom() + 1 + 7), size(tiles[4].image));
    r[5] = QRect(QPoint(r[4].left(), r[4].bottom() + 1 + 7), size(tiles[5].image));
    r[6] = QRect(QPoint(r[4].right() + 1 + 8, r[4].top()), size(tiles[6].image));
    r[7] = QRect(QPoint(r[5].right() + 1 + 8, r[6].bottom() + 1 + 7), size(tiles[7].image));
    for (int i = 0; i < 8; ++i) layout.pictures.push_back({QString::fromLatin1(tiles[i].image), r[i], tiles[i].textId});

    const QPoint panel(257 + r[0].width() + r[5].width() + r[7].width(), 212);
    layout.pictures.push_back({QStringLiteral("login_bk2.png"), QRect(panel, size("login_bk2.png")), 0});
    const QSize user = size("login_username.png");
    layout.pictures.push_back({QStringLiteral("login_username.png"), QRect(panel + QPoint(12, 5), user), 0});
    layout.panelText = panel + QPoint(user.width() + 17, 5);
    MoveTo(layout, kSettings, panel.x() + 190, panel.y() + 5);

    const int x = panel.x() + 25;
    int y = panel.y() + user.height() + 10 + 25;
    const QRect userBox = Control(layout, kUser);
    const auto row = [&](int id, QSize rowSize) {
        Place(layout, id, x, y, rowSize.width(), rowSize.height());
        y += rowSize.height() + 7;
    };
    row(kUserLabel, Control(layout, kUserLabel).size());
    row(kUser, userBox.size());
    row(kPasswordLabel, Control(layout, kPasswordLabel).size());
    row(kPassword, userBox.size());
    row(kServerLabel, Control(layout, kServerLabel).size());
    row(kServer, Control(layout, kServer).size());
    layout.leftAligned.insert({kUserLabel, kPasswordLabel, kServerLabel});
    y += 14 - 7;
    const QRect remember = Control(layout, kRemember);
    MoveTo(layout, kRemember, x, y);
    MoveTo(layout, kAutoLogin, x + remember.width(), y);
    y += remember.height() + 14;
    MoveTo(layout, kLogin, x, y);
    MoveTo(layout, kExit, x + Control(layout, kLogin).width() + remember.width(), y);
}

}  // namespace

LoginLayout ArrangeLogin(LoginVariant variant, const LoginLayoutInput& input) {
    LoginLayout layout;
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
            ArrangeD(layout);
            break;
        case LoginVariant::E:
            ArrangeE(layout, input);
            break;
    }
    return layout;
}

std::map<int, LoginButtonImages> LoginButtonImagesFor(const ClientVersionBits& bits) {
    std::map<int, LoginButtonImages> images;
    images[kSettings] = {"dlg_login_btn_sz.jpg", "dlg_login_btn_sz_over.jpg", ""};
    images[kClose] = {"login_btn_close.jpg", "login_btn_close_over.jpg", ""};
    images[kMinimise] = {"login_btn_min.jpg", "login_btn_min_over.jpg", ""};
    images[kLogin] = {};
    images[kExit] = {};
    if (bits.Main(12)) images[kLogin] = images[kExit] = {"dl_buttom_on.jpg", "dl_buttom_click.jpg", ""};
    // The bit-18 builds choose by sub-client bit 0, whatever variant the layout took.
    if (bits.Main(18) && bits.Sub(0)) {
        images[kSettings] = {"config_btn.jpg", "config_btn_over.jpg", ""};
        images[kLogin] = images[kExit] = {"login_btn.jpg", "login_btn_over.jpg", "login_btn_over.jpg"};
    } else if (bits.Main(18)) {
        images[kLogin] =
            images[kExit] = {"dlg_login_btn_dl.jpg", "dlg_login_btn_dl_unenable.jpg", "dlg_login_btn_dl_over.jpg"};
    }
    return images;
}

}  // namespace shell
