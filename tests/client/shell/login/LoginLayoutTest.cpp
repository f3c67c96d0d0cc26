#include "login/LoginLayout.h"

#include <cstdlib>

#include <gtest/gtest.h>

using namespace shell;
using namespace shell::login_id;

namespace {

LoginLayoutInput Template() {
    LoginLayoutInput input;
    input.templateSize = QSize(480, 330);
    input.screen = QSize(1920, 1080);
    input.controls = {{kUserLabel, QRect(40, 140, 100, 24)},
                      {kUser, QRect(150, 140, 250, 24)},
                      {kPasswordLabel, QRect(40, 172, 100, 24)},
                      {kPassword, QRect(150, 172, 250, 24)},
                      {kServerLabel, QRect(40, 204, 100, 24)},
                      {kServer, QRect(150, 204, 250, 24)},
                      {kRemember, QRect(150, 236, 140, 20)},
                      {kAutoLogin, QRect(296, 236, 150, 20)},
                      {kLogin, QRect(150, 272, 76, 24)},
                      {kExit, QRect(244, 272, 76, 24)},
                      {kSettings, QRect(400, 6, 20, 20)},
                      {kMinimise, QRect(426, 6, 20, 20)},
                      {kClose, QRect(452, 6, 20, 20)}};
    for (const char* tile : {"login_video.png", "login_speak.png", "login_GPS.png", "login_SYS.png", "login_alarm.png",
                             "login_drive.png", "login_device.png", "login_report.png"})
        input.images[QString::fromLatin1(tile)] = QSize(150, 150);
    input.images[QStringLiteral("login_bk2.png")] = QSize(400, 464);
    input.images[QStringLiteral("login_username.png")] = QSize(32, 32);
    return input;
}

}  // namespace

TEST(LoginLayout, VariantIsTheFirstMatchOfTheBits) {
    const struct {
        ClientVersionBits bits;
        LoginVariant variant;
    } cases[] = {{{0, 0}, LoginVariant::Default},
                 {{1u << 3 | 1u << 5, 0}, LoginVariant::A},
                 {{1u << 5 | 1u << 12, 0}, LoginVariant::B},
                 {{1u << 12 | 1u << 18, 1}, LoginVariant::C},
                 {{1u << 18, 1}, LoginVariant::D},
                 {{1u << 18, 0}, LoginVariant::E},
                 {{1u << 15, 1}, LoginVariant::Default}};
    for (const auto& c : cases) EXPECT_EQ(ChooseLoginVariant(c.bits), c.variant) << c.bits.nMain;
}

TEST(LoginLayout, VariantPlaces) {
    const LoginLayoutInput input = Template();
    // A: the inputs move 40 right and 10 down.
    EXPECT_EQ(ArrangeLogin(LoginVariant::A, input).controls.at(kUser), QRect(190, 150, 250, 24));
    // B: a = 1095 / 3 - 20 = 345, c = 678 / 4 = 169: the user box moves (345, 149) and grows 3.
    const LoginLayout b = ArrangeLogin(LoginVariant::B, input);
    EXPECT_EQ(b.window, QRect(0, 0, 1095, 678));
    EXPECT_EQ(b.controls.at(kUser), QRect(150 + 345, 140 + 149, 250, 27));
    EXPECT_EQ(b.controls.at(kClose), QRect(1095 - 20, 0, 20, 20));
    // C: the server box at (415, 180), 160 wide, as high as the login button; centred window.
    const LoginLayout c = ArrangeLogin(LoginVariant::C, input);
    EXPECT_EQ(c.controls.at(kServer), QRect(415, 180, 160, 24));
    EXPECT_EQ(c.window, QRect(660, 390, 600, 300));
    EXPECT_TRUE(c.hidden.count(kSettings) && c.hidden.count(kClose) && c.hidden.count(kMinimise));
    // D: the server hidden, the rows centred across the window and under the band (from 102 down), the settings
    // text 33 left of the settings button.
    const LoginLayout d = ArrangeLogin(LoginVariant::D, input);
    EXPECT_TRUE(d.hidden.count(kServer) && d.hidden.count(kServerLabel));
    EXPECT_EQ(d.controls.at(kUserLabel).topLeft(), QPoint(45, 129));
    EXPECT_EQ(d.controls.at(kUser).topLeft(), QPoint(155, 129));
    EXPECT_EQ(d.controls.at(kLogin).topLeft(), QPoint(60, 129 + 100));
    EXPECT_EQ(d.settingsText, d.controls.at(kSettings).topLeft() + QPoint(-33, 1));
    // E: tile 1 at (233, 212), the mosaic's neighbours 8 and 7 pixels apart, the panel right of tile 8.
    const LoginLayout e = ArrangeLogin(LoginVariant::E, input);
    ASSERT_EQ(e.pictures.size(), 10u);
    EXPECT_EQ(e.pictures[0].rect, QRect(233, 212, 150, 150));
    EXPECT_EQ(e.pictures[1].rect.topLeft(), QPoint(233, 369));  // below tile 1
    EXPECT_EQ(e.pictures[2].rect.topLeft(), QPoint(391, 212));  // right of tile 1
    EXPECT_EQ(e.pictures[7].rect.topLeft(), QPoint(549, 526));  // right of tile 6, below tile 7
    EXPECT_EQ(e.pictures[8].rect.topLeft(), QPoint(257 + 450, 212));
    EXPECT_EQ(e.pictures[0].textId, 81003);
    // The settings button in the panel's top right corner, level with the user icon.
    EXPECT_EQ(e.controls.at(kSettings).topLeft(), QPoint(707 + 400 - 12 - 20, 217 + 6));
    EXPECT_TRUE(e.leftAligned.count(kUserLabel));
}

TEST(LoginLayout, ButtonPicturesFollowTheBits) {
    EXPECT_TRUE(LoginButtonImagesFor({0, 0}).at(kLogin).normal.isEmpty());
    EXPECT_EQ(LoginButtonImagesFor({1u << 12, 0}).at(kExit).pressed, "dl_buttom_click.jpg");
    EXPECT_EQ(LoginButtonImagesFor({1u << 18, 1}).at(kSettings).normal, "config_btn.jpg");
    EXPECT_EQ(LoginButtonImagesFor({1u << 18, 0}).at(kLogin).hover, "dlg_login_btn_dl_over.jpg");
}

TEST(LoginLayout, ButtonRowsSitUnderTheInputs) {
    LoginLayoutInput input = Template();
    // B: the login and exit pair in the middle under the labels and boxes.
    const LoginLayout b = ArrangeLogin(LoginVariant::B, input);
    const int column = b.controls.at(kUserLabel).left() + b.controls.at(kUser).right();
    const int pair = b.controls.at(kLogin).left() + b.controls.at(kExit).right();
    EXPECT_LE(std::abs(column - pair), 2) << column / 2 << " " << pair / 2;
    EXPECT_GT(b.controls.at(kLogin).top(), b.controls.at(kRemember).bottom());
    // D: a settings text wider than 33 pixels still ends left of its button and starts right of exit.
    for (int textWidth : {20, 90}) {
        input.settingsTextWidth = textWidth;
        const LoginLayout d = ArrangeLogin(LoginVariant::D, input);
        const QRect settings = d.controls.at(kSettings);
        EXPECT_LT(d.settingsText.x() + textWidth, settings.left()) << textWidth;
        EXPECT_GT(d.settingsText.x(), d.controls.at(kExit).right()) << textWidth;
        EXPECT_EQ(settings.top(), d.controls.at(kLogin).top() + 3);
    }
}
