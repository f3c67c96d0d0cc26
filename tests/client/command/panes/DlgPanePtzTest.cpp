// The pan-tilt-zoom tab as the operator uses it: held keys, the speed slider, the preset box and buttons, the
// light toggle, the reduced and compact variants, and its place in the camera pane.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "FormFit.h"
#include "ShellTestSupport.h"
#include "command/panes/DlgPanePtz.h"
#include "command/panes/PtzPaneRules.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxPTZButton.h"
#include "controls/ImgBase.h"
#include "controls/WndSlider.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

namespace {

using Sent = std::tuple<int, int, int>;  // code, parameter, speed

// Drives the real pane with mouse, keyboard and window messages and compares what it sends. Make
// gives the pane a sender that logs each command in m_sent and answers with m_answer, while a hook
// collects message texts in m_tips in place of a message box. Tests of a build variant set the
// client bits before calling Make, because the pane takes its shape from them. Later tests measure
// the shown pane itself: positions against the layout rules, the painted arrows and the room for
// captions.
class DlgPanePtzTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        controls::SetMsgTipHook([this](int, const QString& text) {
            m_tips << text;
            return IDOK;
        });
    }
    // The hook holds a pointer to this fixture, so it is removed before the fixture goes away.
    void TearDown() override { controls::SetMsgTipHook(nullptr); }

    std::unique_ptr<CDlgPanePtz> Make() {
        auto pane = std::make_unique<CDlgPanePtz>(nullptr);
        pane->SetSender([this](int code, int parameter, int speed) {
            m_sent.emplace_back(code, parameter, speed);
            // Read at the time of each command, so a test can change the answer after the pane is
            // made.
            return m_answer;
        });
        pane->resize(290, 180);
        pane->show();
        return pane;
    }
    // Gives one full press and release without the mouse, so it logs two commands: the key's own
    // code and then 19.
    void Hold(CDlgPanePtz& pane, int id) {
        // The key reports to its parent as the real press and release do.
        SendMessage(platform::ui::HwndOf(&pane), WM_PTZBUTTON, id, 0x201);
        SendMessage(platform::ui::HwndOf(&pane), WM_PTZBUTTON, id, 0x202);
    }

    std::vector<Sent> m_sent;
    QStringList m_tips;
    // The sender's answer: 1 accepts a command and 0 refuses it, which decides whether the light
    // toggle flips.
    int m_answer = 1;
};

TEST_F(DlgPanePtzTest, HeldKeysSendTheirCodeThenStopAtTheSliderSpeed) {
    auto pane = Make();
    QTest::mousePress(pane->Button(1082), Qt::LeftButton);
    QTest::mouseRelease(pane->Button(1082), Qt::LeftButton);
    // The slider has not been moved yet, so both commands carry its starting speed, 127. The stop
    // carries a speed as well.
    EXPECT_EQ(m_sent, (std::vector<Sent>{{2, 0, 127}, {19, 0, 127}}));
    m_sent.clear();
    pane->Speed()->SetPos(0);
    Hold(*pane, 1023);
    // The speed is read when a key is used, so moving the slider between two keys changes only the
    // later pair.
    pane->Speed()->SetPos(255);
    Hold(*pane, 1024);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{13, 0, 0}, {19, 0, 0}, {0, 0, 255}, {19, 0, 255}}));
}

TEST_F(DlgPanePtzTest, PresetBoxGuardAndPresetButtons) {
    auto pane = Make();
    QLineEdit* box = pane->PresetBox();
    box->clear();
    // The digits arrive one by one: 1 and 12 are accepted, but 129 is above the limit of 128, so
    // the 9 is dropped and the cursor stays behind the 2.
    QTest::keyClicks(box, QStringLiteral("129"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_EQ(box->cursorPosition(), 2);
    // These texts may stand in the box but name no preset, so each click shows one tip and sends
    // nothing.
    for (const char* text : {"", "0"}) {
        box->setText(QString::fromLatin1(text));
        pane->Button(1089)->click();
    }
    EXPECT_TRUE(m_sent.empty());
    EXPECT_EQ(m_tips.size(), 2);
    box->setText(QStringLiteral("5"));
    pane->Button(1095)->click();
    pane->Button(1089)->click();
    EXPECT_EQ(m_sent, (std::vector<Sent>{{22, 5, 127}, {21, 5, 127}}));
    // The three preset buttons share one pressed look, which moves to the button clicked last.
    EXPECT_TRUE(pane->Button(1089)->m_bPressedLook);
    EXPECT_FALSE(pane->Button(1095)->m_bPressedLook);
    EXPECT_FALSE(pane->Button(1096)->m_bPressedLook);
}

TEST_F(DlgPanePtzTest, LightFlipsOnlyWhenAcceptedCruiseAlways) {
    auto pane = Make();
    // A refused light command leaves the state off, so the second click sends 14 again and not the
    // code for switching off.
    m_answer = 0;
    pane->Button(1090)->click();
    pane->Button(1090)->click();
    EXPECT_FALSE(pane->State().IsLightOn());
    EXPECT_FALSE(pane->Button(1090)->m_bPressedLook);
    pane->Button(1015)->click();
    EXPECT_TRUE(pane->Button(1015)->m_bPressedLook) << "cruise shows its state without a cell";
    // Cruise flipped although the command was refused, so this click sends the stop, 19, and not
    // 18 again.
    pane->Button(1015)->click();
    m_answer = 1;
    pane->Button(1090)->click();
    EXPECT_TRUE(pane->State().IsLightOn());
    EXPECT_TRUE(pane->Button(1090)->m_bPressedLook);
    EXPECT_EQ(pane->ToolTip().TipText(pane->Button(1090)), shelltest::English(37007));
    // The camera pane's word on the selected cell replaces the state.
    pane->SetLightWiper(0, 1);
    // SetLightWiper changes only the state and the looks. It sends nothing, so the list below ends
    // with the accepted light click.
    EXPECT_FALSE(pane->Button(1090)->m_bPressedLook);
    EXPECT_TRUE(pane->Button(1091)->m_bPressedLook);
    EXPECT_EQ(m_sent, (std::vector<Sent>{{14, 0, 127}, {14, 0, 127}, {18, 0, 127}, {19, 0, 127}, {14, 0, 127}}));
}

TEST_F(DlgPanePtzTest, ReducedAndCompactVariants) {
    {
        // The block ends the first set of bits and destroys its pane before the compact bits are
        // set.
        ScopedClientBits bits({1u << 19, 0});
        auto pane = Make();
        for (const int id : {1090, 1091, 1025, 1017, 1029, 1030}) EXPECT_TRUE(pane->Button(id)->isHidden()) << id;
        for (const int id : {1082, 1014, 1024, 1016, 1015}) EXPECT_FALSE(pane->Button(id)->isHidden()) << id;
    }
    ScopedClientBits bits({1u << 18, 0});
    auto pane = Make();
    ptz::CompactLayoutInput in;
    // The rules are fed the sizes the pane really uses, so the expected places follow the button
    // pictures and not fixed numbers.
    for (const int id : ptz::HoldButtonIds()) in.sizes[id] = pane->Button(id)->size();
    for (const int id : {1015, 1089, 1095, 1096, 1090, 1091}) in.sizes[id] = pane->Button(id)->size();
    in.sizes[1000] = pane->PresetBox()->size();
    in.sizes[1348] = pane->findChild<QSpinBox*>()->size();
    in.sizes[200] = pane->Speed()->size();
    const auto at = ptz::CompactLayout(in);
    for (const int id : {1089, 1096, 1090, 1018}) EXPECT_EQ(pane->Button(id)->pos(), at.at(id)) << id;
    // The direction pad and the slider keep the formulas' shape, moved right as one when the lens labels need
    // the room; they never cover a label.
    const QPoint shift = pane->Button(1082)->pos() - at.at(1082);
    EXPECT_EQ(shift.y(), 0);
    EXPECT_GE(shift.x(), 0);
    EXPECT_EQ(pane->Button(1030)->pos(), at.at(1030) + shift);
    EXPECT_EQ(pane->Speed()->pos(), at.at(200) + shift);
    for (QLabel* label : pane->findChildren<QLabel*>()) {
        // A label hidden in this build takes no room and may lie anywhere.
        if (!label->isVisibleTo(pane.get())) continue;
        EXPECT_LT(label->geometry().right(), pane->Button(1025)->x()) << label->text().toStdString();
    }
    // The preset box is not part of the shifted group, so it stays at its fixed place.
    EXPECT_EQ(pane->PresetBox()->pos(), QPoint(30, 30));
}

// The width across its direction of a key's white glyph, ahead of and behind the key's centre.
struct GlyphWidths {
    // Both widths stay 0 when no white pixel lies on that side.
    double ahead = 0;
    double behind = 0;
};
// Projects each near-white pixel of the key onto the direction and onto the line across it, then
// takes the spread across separately for each side of the centre. An arrow pointing along the
// direction has its wide head ahead and its narrow stem behind. For an upward direction (0, -1)
// the across vector is (1, 0), so the widths are plain horizontal extents.
GlyphWidths GlyphWidthsOf(const QImage& picture, const QRect& key, QPointF direction) {
    // Scaled to length 1 so that the distances below are in pixels. The direction must not be
    // zero, which is why the caller leaves out the cruise key.
    direction /= std::hypot(direction.x(), direction.y());
    const QPointF across(-direction.y(), direction.x());
    const QPointF centre = QRectF(key).center();
    // The bounds start inverted, so the first pixel sets both. With no pixel the difference is
    // -2e9, which the return clamps to 0.
    double lowAhead = 1e9, highAhead = -1e9, lowBehind = 1e9, highBehind = -1e9;
    for (int y = key.top(); y <= key.bottom(); ++y) {
        for (int x = key.left(); x <= key.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The weakest channel decides, so a strong colour such as (255, 255, 0) is not taken
            // for white.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) < 200) continue;
            const QPointF v = QPointF(x + 0.5, y + 0.5) - centre;
            const double along = QPointF::dotProduct(v, direction);
            const double side = QPointF::dotProduct(v, across);
            // Pixels within 1 of the centre line count for neither side, so the middle of the
            // arrow cannot blur the comparison.
            if (along > 1) lowAhead = std::min(lowAhead, side), highAhead = std::max(highAhead, side);
            if (along < -1) lowBehind = std::min(lowBehind, side), highBehind = std::max(highBehind, side);
        }
    }
    return {std::max(0.0, highAhead - lowAhead), std::max(0.0, highBehind - lowBehind)};
}

// The direction pad as each build shows it, at the tour's pane sizes: eight (or four) arrows around the cruise
// key, no control over another, all inside the pane; the arrows' heads on their outer side; in the standard
// builds the keys inside the round pad's ring and the speed slider below it.
TEST_F(DlgPanePtzTest, DirectionPadLayoutInEveryBuild) {
    struct Variant {
        const char* name;
        uint32_t bits;
        QSize size;
    };
    const Variant variants[] = {
        {"standard", 0, {290, 180}}, {"compact", 1u << 18, {290, 250}}, {"reduced", 1u << 19, {290, 180}}};
    for (const auto& [name, bits, size] : variants) {
        SCOPED_TRACE(name);
        // Must be in force before Make, or the pane would be built as another variant.
        ScopedClientBits scoped({bits, 0});
        auto pane = Make();
        pane->resize(size);
        std::vector<QWidget*> controls;
        // Only controls shown in this variant are collected, since a hidden one may share a place
        // with a visible one.
        for (QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(pane.get())) controls.push_back(child);
        for (size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(pane->rect().contains(controls[i]->geometry())) << platform::ui::GetDlgCtrlID(controls[i]);
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << platform::ui::GetDlgCtrlID(controls[i]) << " " << platform::ui::GetDlgCtrlID(controls[j]);
        }

        const QPointF middle = QRectF(pane->Button(ptz::kIdCruise)->geometry()).center();
        int padBottom = 0;
        const QImage picture = pane->grab().toImage();
        for (const auto& row : ptz::DirectionPadIds()) {
            for (const int id : row) {
                const QRect key = pane->Button(id)->geometry();
                // Taken before the skip below, so the cruise key and hidden keys count towards the
                // bottom of the pad too.
                padBottom = std::max(padBottom, key.bottom());
                if (id == ptz::kIdCruise || pane->Button(id)->isHidden()) continue;
                // The direction runs from the cruise key to this key, so ahead means the outer
                // side of the pad.
                const GlyphWidths glyph = GlyphWidthsOf(picture, key, QRectF(key).center() - middle);
                // The factor of two demands a clear head: a glyph of equal width on both sides
                // fails, as does an arrow turned inward.
                EXPECT_GT(glyph.ahead, 2 * glyph.behind) << id << " points inward";
            }
        }
        EXPECT_GT(pane->Speed()->y(), padBottom);
        // The ring checks below are for the round pad, so the compact build stops here; the
        // reduced build goes on.
        if (bits & (1u << 18)) continue;
        // The ring is painted 3 pixels in from the pad image's edge with a 2-pixel pen.
        const QRect pad = pane->DirectionPadRect();
        const QPointF padCentre = QRectF(pad).center();
        // A 2-pixel line centred 3 pixels in covers 2 to 4 pixels from the edge, so 4 reaches its
        // inner side. A pad 100 wide leaves a radius of 46.
        const double inner = pad.width() / 2.0 - 4;
        EXPECT_LE((middle - padCentre).manhattanLength(), 1.0);
        for (const auto& row : ptz::DirectionPadIds()) {
            for (const int id : row) {
                const QRectF key(pane->Button(id)->geometry());
                // The corners are a key's farthest points from the pad centre, so a key whose
                // corners are inside is inside as a whole.
                for (const QPointF corner : {key.topLeft(), key.topRight(), key.bottomLeft(), key.bottomRight()})
                    EXPECT_LE(std::hypot(corner.x() - padCentre.x(), corner.y() - padCentre.y()), inner) << id;
            }
        }
        EXPECT_GT(pane->Speed()->y(), pad.bottom());
    }
}

// Every caption fits its control in both languages and every build: a preset caption wider than the preset
// picture (English "Settings") widens the three preset buttons alike; where the captions fit (Chinese) the
// buttons keep the picture's size and their places.
TEST_F(DlgPanePtzTest, CaptionsFitInBothLanguagesAndEveryBuild) {
    for (const bool chinese : {false, true}) {
        // Holds the Chinese language for one pass of the outer loop, across the three builds, and
        // ends it with that pass.
        std::optional<shelltest::ScopedChinese> language;
        if (chinese) language.emplace();
        for (const uint32_t bits : {0u, 1u << 18, 1u << 19}) {
            ScopedClientBits scoped({bits, 0});
            auto pane = Make();
            pane->resize(bits & (1u << 18) ? QSize(290, 250) : QSize(290, 180));
            const std::string name = (chinese ? "zh " : "en ") + std::to_string(bits);
            EXPECT_EQ(shelltest::CutTexts(pane.get()), std::vector<std::string>{}) << name;
            const int width = pane->Button(1089)->width();
            // The buttons must widen alike, even when only one caption needs the room.
            for (const int id : {1095, 1096}) EXPECT_EQ(pane->Button(id)->width(), width) << name;
            if (chinese && bits == 0) {
                EXPECT_EQ(width, static_cast<int>(pane->Button(1089)->StateImage(0)->GetWidth()));
                // The three places are 42 pixels apart: 98, 140 and 182.
                EXPECT_EQ(pane->Button(1089)->pos(), QPoint(98, 145));
                EXPECT_EQ(pane->Button(1095)->pos(), QPoint(140, 145));
                EXPECT_EQ(pane->Button(1096)->pos(), QPoint(182, 145));
            }
        }
    }
}

TEST_F(DlgPanePtzTest, CameraPaneOffersTheTabAndPassesLightAndWiper) {
    g_VersionsMgr.SetBitsForTesting({});
    uint8_t modules[28];
    std::fill(std::begin(modules), std::end(modules), uint8_t{1});
    g_LayoutMgr.SetModuleFlags(modules);
    g_LayoutMgr.SetCamPaneShown(true);
    // The services are shared by the whole process, so they are saved before the panel is
    // installed and put back at the end for later tests.
    const KestovaServices saved = GetKestovaServices();
    // Installed before the camera pane is built, which then offers the tab and holds a CDlgPanePtz
    // in it.
    CDlgPanePtz::InstallPtzPanel();
    {
        // The block destroys the camera pane before the saved services return.
        CDlgPaneCam cam(nullptr);
        cam.resize(290, 220);
        cam.show();
        EXPECT_TRUE(cam.TabsInput().available[shell::kCamPtz]);
        // The cast gives null for a pane of another class, so the check below also proves the
        // type.
        auto* ptzPane = qobject_cast<CDlgPanePtz*>(cam.TabPane(shell::kCamPtz));
        ASSERT_NE(ptzPane, nullptr);
        cam.SelectTab(shell::kCamPtz);
        EXPECT_TRUE(ptzPane->isVisible());
        cam.SetPtzLightWiper(1, 0, 0);
        EXPECT_TRUE(ptzPane->State().IsLightOn());
        EXPECT_FALSE(ptzPane->State().IsWiperOn());
    }
    SetKestovaServices(saved);
}

}  // namespace
