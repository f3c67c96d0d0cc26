/*
 * Tests the path of a colour setting from slider to command. The model turns five slider positions
 * into one setting and hands it out only when it differs from the last one sent and no earlier one
 * is awaited. In the pane, the sender's return value decides whether an acknowledgement is
 * awaited. A posted WM_COLOR_ACK ends that wait and lets the latest positions go out, so the tests
 * pump before they check. The grid's own answer to a colour command is tested last.
 */
#include <gtest/gtest.h>

#include "VideoTestSupport.h"
#include "controls/MySliderControl.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVFrameWnd.h"
#include "video/panes/ColorSettings.h"
#include "video/panes/DlgPaneColor.h"

using namespace videotest;
using Setting = ColorSettings::Setting;
using Row = ColorSettings::Row;

namespace {

TEST(ColorSettingsTest, OneSettingOutstandingAndOnlyChangesGoOut) {
    ColorSettings colour;
    // Unchanged defaults still go out once: the last sent starts at -200.
    EXPECT_EQ(colour.TakeChange(), Setting({128, 128, 0, 0, 128}));
    colour.Acknowledge();
    EXPECT_EQ(colour.TakeChange(), std::nullopt) << "the defaults equal the last sent";

    // The device's order: exposure, brightness, contrast - 127, hue - 127, saturation.
    const struct {
        Row row;
        int position;
    } moves[] = {{ColorSettings::kExposure, 10},
                 {ColorSettings::kBrightness, 20},
                 {ColorSettings::kContrast, 0},
                 {ColorSettings::kHue, 254},
                 {ColorSettings::kSaturation, 255}};
    for (const auto& m : moves) colour.SetPosition(m.row, m.position);
    EXPECT_EQ(colour.TakeChange(), Setting({10, 20, -127, 127, 255}));

    // Three moves while that one is outstanding: one more setting, with the last values.
    for (int position : {30, 40, 50}) {
        colour.SetPosition(ColorSettings::kBrightness, position);
        EXPECT_EQ(colour.TakeChange(), std::nullopt);
    }
    // Only now can brightness 50 go out. The moves to 30 and 40 were overwritten while the earlier
    // setting was outstanding and are never handed out.
    colour.Acknowledge();
    EXPECT_EQ(colour.TakeChange(), Setting({10, 50, -127, 127, 255}));
    colour.Acknowledge();
    EXPECT_EQ(colour.TakeChange(), std::nullopt);
}

TEST(ColorSettingsTest, ASettingThatDidNotGoOutIsNeitherAwaitedNorCountedAsSent) {
    ColorSettings colour;
    ASSERT_TRUE(colour.TakeChange());
    // A failed send has to undo both effects of TakeChange, the wait and the record of the last
    // sent. Were only the wait cleared, the unchanged defaults would equal the last sent and the
    // next call would return nullopt.
    colour.SendFailed();
    EXPECT_FALSE(colour.IsPending());
    EXPECT_EQ(colour.TakeChange(), Setting({128, 128, 0, 0, 128})) << "tried again at the next apply";
}

class ColorPaneTest : public VideoTest {};

TEST_F(ColorPaneTest, SlidersSendThroughTheGridAndWaitForItsAcknowledgement) {
    std::vector<Setting> sent;
    bool goesOut = true;
    CDlgPaneColor pane(nullptr);
    pane.SetSender([&](const Setting& s) {
        sent.push_back(s);
        return goesOut;
    });
    Pump();
    EXPECT_TRUE(sent.empty()) << "nothing at initialisation";
    EXPECT_EQ(pane.ShownValue(ColorSettings::kContrast), QStringLiteral("0"));

    // The slider holds the raw position 0, while the pane shows and sends 0 - 127 = -127.
    pane.Slider(ColorSettings::kContrast)->setValue(0);
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Setting({128, 128, -127, 0, 128}));
    EXPECT_EQ(pane.ShownValue(ColorSettings::kContrast), QStringLiteral("-127"));

    pane.Slider(ColorSettings::kHue)->setValue(200);
    pane.Slider(ColorSettings::kHue)->setValue(254);
    Pump();
    EXPECT_EQ(sent.size(), 1u) << "one command outstanding";
    PostMessage(platform::ui::HwndOf(&pane), CDlgPaneColor::WM_COLOR_ACK, 0, 0);
    Pump();
    ASSERT_EQ(sent.size(), 2u);
    // Hue 254 goes out as 254 - 127 = 127, and the move to 200 in between is skipped.
    EXPECT_EQ(sent[1], Setting({128, 128, -127, 127, 128}));

    // No cell to send to: the pane does not wait for a result that never comes.
    PostMessage(platform::ui::HwndOf(&pane), CDlgPaneColor::WM_COLOR_ACK, 0, 0);
    Pump();
    goesOut = false;
    pane.Slider(ColorSettings::kSaturation)->setValue(5);
    Pump();
    EXPECT_FALSE(pane.Settings().IsPending());
    goesOut = true;
    pane.Slider(ColorSettings::kSaturation)->setValue(6);
    Pump();
    // The sender records a setting before it answers, so the refused one with saturation 5 counts
    // as well: contrast, hue, 5 and 6 make four.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3][4], 6);

    // Defaults pressed twice: the second press finds nothing changed.
    PostMessage(platform::ui::HwndOf(&pane), CDlgPaneColor::WM_COLOR_ACK, 0, 0);
    Pump();
    pane.OnDefault();
    PostMessage(platform::ui::HwndOf(&pane), CDlgPaneColor::WM_COLOR_ACK, 0, 0);
    Pump();
    const size_t afterDefaults = sent.size();
    EXPECT_EQ(sent.back(), Setting({128, 128, 0, 0, 128}));
    // The first defaults are already acknowledged here, so silence after this press means that
    // nothing changed, not that a command is still outstanding.
    pane.OnDefault();
    Pump();
    EXPECT_EQ(sent.size(), afterDefaults);
}

TEST_F(ColorPaneTest, GridSaysWhetherAColourCommandWentOut) {
    AddVehicles({5});
    CDlgPaneView grid(nullptr, 1, CDlgPaneView::kPaneModePreview);
    const int setting[5] = {128, 128, 0, 0, 128};
    grid.SetFocusCell(0);
    EXPECT_FALSE(grid.SetColor(setting)) << "an empty cell has no source";
    ASSERT_TRUE(grid.GetCell(0)->StartPreview(5, 1, 0));
    // Not logged in: the command library refuses it, so nothing went out.
    EXPECT_FALSE(grid.SetColor(setting));
    EXPECT_FALSE(grid.SetColor(nullptr));
}

}  // namespace
