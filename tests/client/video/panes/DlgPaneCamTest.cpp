// The camera pane: the arrangement of its tabs, and the window applying it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

#include "ShellTestSupport.h"
#include "controls/CxTextButton.h"
#include "devtree/info/DlgDevStatus.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "video/panes/DlgPaneCam.h"
#include "video/panes/DlgPaneCallStatus.h"
#include "video/panes/CamSkinImages.h"
#include "video/panes/DlgPaneColor.h"

using namespace shell;

namespace {

// Fixes everything but the tab availability, so each case differs only in the array: status is
// entry 0, colour 2, voice 3 and call status 4. Tests that need another width or the bit12
// geometry change the returned struct.
CamTabsInput Input(std::array<bool, kCamTabCount> available, bool expanded = true) {
    CamTabsInput in;
    in.available = available;
    in.expanded = expanded;
    in.paneWidth = 290;
    in.button = QSize(56, 21);
    return in;
}

}  // namespace

TEST(CamTabsTest, VisibleTabsTakeTheLeftSlotsOfFiveCentredOnes) {
    // Status, colour and call status: slots start at (290 - 5 x 56) / 2 = 5.
    const CamTabs three = ArrangeCamTabs(Input({true, false, true, false, true}));
    EXPECT_EQ(three.visibleCount, 3);
    EXPECT_EQ(three.buttonShown, (std::array<bool, 5>{true, false, true, false, true}));
    EXPECT_EQ(three.buttonPos[kCamStatus], QPoint(5, 0));
    EXPECT_EQ(three.buttonPos[kCamColor], QPoint(61, 0));
    // Call status is entry 4 but takes the third slot, 5 + 2 x 56 = 117, because unavailable tabs
    // leave no gap.
    EXPECT_EQ(three.buttonPos[kCamCallStatus], QPoint(117, 0));
    EXPECT_EQ(three.paneShown, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(three.selected, kCamStatus);
    // One more than the 21-pixel button height.
    EXPECT_EQ(three.contentTop, 22);

    // A pane narrower than five slots (the main window's 231 pixels) starts them at its left edge.
    CamTabsInput narrow = Input({true, true, true, true, false});
    // Centring would give a negative start, (231 - 280) / 2, so it is held at 0. Four buttons end
    // at 4 x 56 = 224 and still fit.
    narrow.paneWidth = 231;
    const CamTabs four = ArrangeCamTabs(narrow);
    EXPECT_EQ(four.buttonPos[kCamStatus], QPoint(0, 0));
    EXPECT_EQ(four.buttonPos[kCamVoice], QPoint(3 * 56, 0));

    // One tab: no tab row, its pane from the top.
    const CamTabs one = ArrangeCamTabs(Input({false, false, true, false, false}));
    EXPECT_EQ(one.visibleCount, 1);
    EXPECT_FALSE(one.buttonShown[kCamColor]);
    EXPECT_TRUE(one.paneShown[kCamColor]);
    // No selection is reported although a pane shows, so selected alone does not tell which pane
    // is visible.
    EXPECT_EQ(one.selected, -1);
    EXPECT_EQ(one.contentTop, 0);

    // Collapsed: the buttons stay, no pane shows.
    const CamTabs collapsed = ArrangeCamTabs(Input({true, false, false, false, false}, false));
    // A single tab loses its button only while expanded; collapsed, it keeps it.
    EXPECT_TRUE(collapsed.buttonShown[kCamStatus]);
    EXPECT_EQ(collapsed.paneShown, (std::array<bool, 5>{}));

    EXPECT_EQ(ArrangeCamTabs(Input({})).visibleCount, 0);

    // The alternative geometry keeps each of the four tabs in its own place.
    CamTabsInput bit12 = Input({true, false, true, false, false});
    bit12.bit12 = true;
    const CamTabs alt = ArrangeCamTabs(bit12);
    // Positions here follow the tab's own index: colour stays at 38 + 2 x 56 = 150 although entry
    // 1 is missing, where the normal arrangement would move it up to the second slot.
    EXPECT_EQ(alt.buttonPos[kCamStatus], QPoint(38, 0));
    EXPECT_EQ(alt.buttonPos[kCamColor], QPoint(38 + 2 * 56, 0));
    EXPECT_EQ(alt.contentTop, 42);
}

TEST(CamPaneTest, OffersOnlyBuiltPanesAndALayoutShowsTheFirstTabAgain) {
    shelltest::PrepareEnvironment();
    // The managers are global, so their state is set before the pane is made and does not depend
    // on earlier tests.
    g_VersionsMgr.SetBitsForTesting({});
    // Every module on: status (13) and colour (7) tabs are offered.
    uint8_t modules[28];
    // With every flag on, a tab that is still not offered is missing for want of its panel, not
    // because a module is switched off.
    std::fill(std::begin(modules), std::end(modules), uint8_t{1});
    g_LayoutMgr.SetModuleFlags(modules);
    g_LayoutMgr.SetCamPaneShown(true);
    CDlgPaneCam pane(nullptr);
    pane.resize(290, 204);
    // QWidget::isVisible is true only when every ancestor is visible too, so without this the
    // visibility checks below would fail.
    pane.show();
    const CamTabsInput in = pane.TabsInput();
    EXPECT_FALSE(in.available[kCamPtz]) << "no pan-tilt-zoom panel made here";
    EXPECT_FALSE(in.available[kCamVoice]) << "no voice panel in this program";
    EXPECT_EQ(pane.TabPane(kCamPtz), nullptr);

    // ASSERT rather than EXPECT, because the rest of the test uses both panes and has no meaning
    // without them.
    ASSERT_TRUE(in.available[kCamStatus] && in.available[kCamColor]);
    EXPECT_TRUE(pane.GetDevStatus()->isVisible());
    pane.SelectTab(kCamColor);
    EXPECT_TRUE(pane.GetPaneColor()->isVisible());
    EXPECT_FALSE(pane.GetPaneColor()->isWindow()) << "shown inside the camera pane";
    EXPECT_FALSE(pane.GetDevStatus()->isVisible());
    EXPECT_TRUE(pane.TabButton(kCamColor)->m_bPressedLook);
    pane.SelectTab(kCamPtz);
    EXPECT_TRUE(pane.GetPaneColor()->isVisible()) << "a tab without a pane changes nothing";
    pane.resize(290, 220);
    // The colour tab is still selected here; laying out again drops that choice and goes back to
    // status, the first available tab.
    pane.Relayout();
    EXPECT_TRUE(pane.GetDevStatus()->isVisible());
    EXPECT_FALSE(pane.GetPaneColor()->isVisible());
    // The colour pane is hidden by now but is still placed under the tab row.
    EXPECT_EQ(pane.GetPaneColor()->geometry().top(), 22);
}

TEST(CamSkinImages, EveryImageIsPaintedInEverySkin) {
    // Looks beside the test executable, so the Theme folder has to be in place there. A name added
    // to CamSkinImageNames needs a file in both skins.
    const QString theme = QCoreApplication::applicationDirPath() + QStringLiteral("/Theme/");
    for (const char* skin : {"Default", "Blue"}) {
        for (const QString& name : video::CamSkinImageNames())
            EXPECT_TRUE(QFileInfo::exists(theme + skin + u'/' + name)) << skin << "/" << name.toStdString();
    }
}

TEST(CamPaneTest, TheCallStatusCaptionsAreLanguageTexts) {
    shelltest::PrepareEnvironment();
    struct Case {
        const char* file;
        QString caption;
    };
    for (const Case& c :
         {Case{"english", QStringLiteral("Call status")}, Case{"chinese", QStringLiteral("呼叫状态")}}) {
        // The language is switched before each new pane is made, so this does not cover a pane
        // that is already open during a switch.
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/") + c.file);
        CDlgPaneCam pane(nullptr);
        EXPECT_EQ(pane.TabButton(kCamCallStatus)->GetCaption(), c.caption) << c.file;
        EXPECT_EQ(pane.GetPaneCallStatus()->Text()->text(), c.caption) << c.file;
    }
    // The language object is shared by the whole process; later tests would otherwise run with the
    // Chinese texts.
    CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
}
