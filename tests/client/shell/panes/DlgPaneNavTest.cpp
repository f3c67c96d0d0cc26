// The navigation pane: its geometry for the default build and the two skin variants, and its tabs.

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "ShellTestSupport.h"
#include "controls/CxButton.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "map/panes/DlgPaneMyMapInfo.h"
#include "devtree/panes/DlgPaneNav.h"
#include "video/group/DlgPaneChannelGroup.h"

using shell::ComputeNavLayout;
using shell::NavLayoutInput;

namespace {

// Gives each case the same 300 x 700 client area and 69 x 21 tab button, so cases differ in their
// offered tabs, camera state and build bits. The bit fields keep their defaults here; a case that
// needs one sets it afterwards.
NavLayoutInput Input(std::array<bool, 3> tabs, bool camEnabled, int camTabs) {
    NavLayoutInput in;
    in.client = QSize(300, 700);
    in.button = QSize(69, 21);
    in.tabs = tabs;
    in.camPaneEnabled = camEnabled;
    in.camTabs = camTabs;
    return in;
}

}  // namespace

// Runs ComputeNavLayout alone, without a window, against rectangles worked out by hand. In each
// case the list panes and the camera pane fill the height below the tabs with no gap: by default
// the list starts at 26 (top 5 plus button height 21), 26 + 470 = 496 is where the camera pane
// starts, and 496 + 204 = 700 is the client height.
TEST(NavLayoutTest, TabsCloseUpAndPanesShareTheirRectangle) {
    struct Case {
        const char* name;
        NavLayoutInput in;
        std::array<int, 3> x;  // of the offered tabs; -1 for the others
        QRect list;
        QRect cam;
    };
    std::vector<Case> cases;
    // The first tab stands at x 5 and the next ones follow at the button's width of 69, giving 5,
    // 74 and 143 when three are offered.
    cases.push_back({"default, one tab",
                     Input({true, false, false}, true, 2),
                     {5, -1, -1},
                     QRect(0, 26, 300, 470),
                     QRect(0, 496, 300, 204)});
    cases.push_back({"default, three tabs",
                     Input({true, true, true}, true, 2),
                     {5, 74, 143},
                     QRect(0, 26, 300, 470),
                     QRect(0, 496, 300, 204)});
    // The middle tab is not offered, so the third moves up into its place at 74 instead of staying
    // at 143.
    cases.push_back({"default, no channel groups",
                     Input({true, false, true}, true, 2),
                     {5, -1, 74},
                     QRect(0, 26, 300, 470),
                     QRect(0, 496, 300, 204)});
    // One camera tab: the expanded camera pane is 22 pixels shorter.
    cases.push_back({"one camera tab",
                     Input({true, false, false}, true, 1),
                     {5, -1, -1},
                     QRect(0, 26, 300, 492),
                     QRect(0, 518, 300, 182)});
    // Collapsed: the strip of the camera tabs, nothing when there is none.
    cases.push_back({"collapsed",
                     Input({true, false, false}, false, 2),
                     {5, -1, -1},
                     QRect(0, 26, 300, 653),
                     QRect(0, 679, 300, 21)});
    // With no camera tab the strip has height 0 and starts at 700, the lower edge, so the list
    // gets the 21 pixels back: 653 + 21 = 674.
    cases.push_back({"collapsed, no camera tab",
                     Input({true, false, false}, false, 0),
                     {5, -1, -1},
                     QRect(0, 26, 300, 674),
                     QRect(0, 700, 300, 0)});
    // Here the tabs start at 40, and the panes keep 6 pixels free on both sides (300 - 12 = 288)
    // and start at 36. The input is copied into the case, so changing camPaneEnabled below leaves
    // the expanded case as it was.
    NavLayoutInput bit12 = Input({true, true, true}, true, 2);
    bit12.bit12 = true;
    cases.push_back({"bit 12", bit12, {40, 109, 178}, QRect(6, 36, 288, 420), QRect(6, 456, 288, 244)});
    bit12.camPaneEnabled = false;
    cases.push_back({"bit 12 collapsed", bit12, {40, 109, 178}, QRect(6, 36, 288, 623), QRect(6, 659, 288, 41)});
    // The tabs start at 4 and advance by 71, the button's 69 plus 2, so the second is at 75. The
    // panes take the full width but start at 36, as with bit 12.
    NavLayoutInput bit18 = Input({true, true, false}, true, 2);
    bit18.bit18 = true;
    cases.push_back({"bit 18", bit18, {4, 75, -1}, QRect(0, 36, 300, 429), QRect(0, 465, 300, 235)});
    bit18.camPaneEnabled = false;
    cases.push_back({"bit 18 collapsed", bit18, {4, 75, -1}, QRect(0, 36, 300, 630), QRect(0, 666, 300, 34)});
    // camTabs is 0, yet the expected rectangles equal those of the case with one camera tab: 492
    // for the list and 182 for the camera pane.
    NavLayoutInput bit11 = Input({true, false, true}, true, 0);
    bit11.bit11 = true;  // no video: a camera tab more, so one in all
    cases.push_back({"bit 11", bit11, {5, -1, 74}, QRect(0, 26, 300, 492), QRect(0, 518, 300, 182)});

    for (const Case& c : cases) {
        const shell::NavLayout out = ComputeNavLayout(c.in);
        for (int i = 0; i < 3; ++i) {
            // The position of a tab that is not offered is left unchecked. The offered ones have y
            // 5 in the variants too.
            if (c.x[i] >= 0) {
                EXPECT_EQ(out.buttons[i], QPoint(c.x[i], 5)) << c.name << " tab " << i;
            }
        }
        EXPECT_EQ(out.listPanes, c.list) << c.name;
        EXPECT_EQ(out.camPane, c.cam) << c.name;
        // The flag follows the input even when collapsed: the strip still has a rectangle, but
        // camPaneShown is false.
        EXPECT_EQ(out.camPaneShown, c.in.camPaneEnabled) << c.name;
    }
}

TEST(DlgPaneNavTest, OffersTheDeviceListAndShowsThePressedTabsPaneOnly) {
    shelltest::PrepareEnvironment();
    // Clears the build bits, which are global, so that the pane is built in its default form
    // whatever ran before.
    g_VersionsMgr.SetBitsForTesting({});
    CDlgPaneNav nav(nullptr);
    nav.resize(300, 700);
    // isVisible() is true only for a widget whose parents are shown as well, so the checks below
    // need the pane on screen.
    nav.show();
    EXPECT_TRUE(nav.TabButton(0)->isVisible());
    EXPECT_TRUE(nav.TabButton(0)->m_bPressedLook);
    EXPECT_TRUE(nav.TabButton(1)->isVisible());
    EXPECT_TRUE(nav.TabButton(2)->isVisible());
    EXPECT_TRUE(nav.GetPaneDev()->isVisible());
    EXPECT_FALSE(nav.MyMapPane()->isVisible());
    // Feeds the pane's own input to the layout function, so this checks that the pane applies the
    // result; the numbers themselves are covered by the layout test.
    EXPECT_EQ(nav.GetPaneDev()->geometry(), ComputeNavLayout(nav.LayoutInput()).listPanes);
    // The channel-group page shares the rectangle and replaces the device tree while its tab is pressed.
    nav.PressTab(1);
    EXPECT_TRUE(nav.ChannelGroupPane()->isVisible());
    EXPECT_FALSE(nav.GetPaneDev()->isVisible());
    // A hidden widget keeps its geometry, so the two can be compared although one of them is not
    // visible.
    EXPECT_EQ(nav.ChannelGroupPane()->geometry(), nav.GetPaneDev()->geometry());
    nav.PressTab(0);

    nav.ShowSinglePage();
    // QRect::bottom() is top + height - 1, so 699 means that the device pane reaches the lower
    // edge of the 700 pixels, over the place of the camera pane.
    EXPECT_EQ(nav.GetPaneDev()->geometry().bottom(), 699);
    EXPECT_FALSE(nav.CamPane()->isVisible());
    nav.ShowAllPages();
    EXPECT_TRUE(nav.GetPaneDev()->isVisible());
    EXPECT_FALSE(nav.MyMapPane()->isVisible());
    EXPECT_TRUE(nav.TabButton(2)->isVisible());
    EXPECT_TRUE(nav.CamPane()->isVisible());

    // The state lives in the global layout manager, so the test reads it first instead of assuming
    // a value. The second toggle puts it back for the tests that follow.
    const bool expanded = g_LayoutMgr.IsCamPaneEnabled();
    nav.ToggleCamPane();
    EXPECT_NE(g_LayoutMgr.IsCamPaneEnabled(), expanded);
    nav.ToggleCamPane();
    EXPECT_EQ(g_LayoutMgr.IsCamPaneEnabled(), expanded);
}

TEST(DlgPaneNavTest, TabCaptionsFitTheirTabsInBothLanguages) {
    shelltest::PrepareEnvironment();
    for (const char* language : {"english", "chinese"}) {
        // The path is joined from literals at compile time, and the language name is added at run
        // time. The language object is shared by the whole program, hence the return to English at
        // the end.
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/") +
                                              QString::fromLatin1(language));
        for (uint32_t bits : {0u, 1u << 18, 1u << 12}) {
            // Set before the pane is built and undone after the pane is destroyed, since locals go
            // in reverse order. Each combination of language and bits thus gets a new pane.
            ScopedClientBits scoped(ClientVersionBits{bits, 0});
            CDlgPaneNav nav(nullptr);
            nav.resize(300, 700);
            for (int n = 0; n < 3; ++n) {
                const CCxButton* tab = nav.TabButton(n);
                // Measured in the font the tab reports for its caption. A caption exactly as wide
                // as its tab still passes, so no margin is demanded.
                EXPECT_LE(QFontMetrics(tab->CaptionFont()).horizontalAdvance(tab->GetCaption()), tab->width())
                    << language << " bits " << bits << " tab " << n << ": " << tab->GetCaption().toStdString();
            }
        }
    }
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
}
