// The settings page strip, the page host and its two containers: buttons and their selection, which page
// shows, the fuel-sensor page's query, the device picks of the pane, and where the hosts sit.

#include <gtest/gtest.h>

#include <QWidget>

#include "SettingsTestSupport.h"
#include "alarm/link/DlgAlarmShiledSetnew.h"
#include "alarm/link/DlgLinkageAlarm.h"
#include "command/statistics/DlgOilResistance.h"
#include "common/SetupPageSlots.h"
#include "common/ShellMessages.h"
#include "controls/CxTextButton.h"
#include "panes/DlgSystemSetup.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "settings/DlgSysCtrlMax.h"
#include "settings/DlgSysMap.h"
#include "settings/DlgSysParam.h"
#include "settings/DlgSysVideo.h"
#include "settings/DlgSystemSet.h"
#include "settings/DlgSystemSetMax.h"

using settingstest::Pump;
using shelltest::English;

namespace {

// A parent that records the pages the strip selects.
struct StripParent {
    // The handler captures this, so a selection the strip sends to its parent lands in this
    // object's own list.
    StripParent() {
        platform::ui::MessageTargetOf(&window)->SetHandler(WM_SYSPAGE_SELECT, [this](WPARAM key, LPARAM) -> LRESULT {
            selected.push_back(static_cast<int>(key));
            return 0;
        });
    }
    QWidget window;
    // Page keys in order of arrival with repeats kept, so a test can check how often a page was
    // selected as well as which one.
    std::vector<int> selected;
};

}  // namespace

TEST(SettingsStripTest, ButtonsStackAndOnlyTheSelectedOneLooksPressed) {
    shelltest::PrepareEnvironment();
    StripParent parent;
    auto* strip = new CDlgSysCtrlMax(&parent.window);
    strip->AddPage(0, 39002);
    strip->AddPage(1, 39004);
    strip->AddPage(2, 39015);
    strip->AddPage(2, 30003);  // a key added twice keeps its first text
    strip->Create();
    EXPECT_EQ(parent.selected, std::vector<int>{0}) << "page 0 is selected at creation";

    // y adds up the heights of the buttons already checked, so each button has to start exactly
    // where the one before it ends, the first at 0.
    int y = 0;
    for (int key = 0; key < 3; ++key) {
        // A button's control id is 61000 plus its page key, so keys 0 to 2 are found under 61000
        // to 61002.
        auto* button = qobject_cast<CCxTextButton*>(platform::ui::GetDlgItem(strip, 61000 + key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button->pos(), QPoint(0, y)) << key;
        EXPECT_GT(button->height(), 0);
        y += button->height();
    }
    // Key 2 was added with 39015 and then with 30003. The second call neither replaces the text
    // nor adds a fourth button.
    EXPECT_EQ(strip->Button(2)->GetCaption(), English(39015));
    EXPECT_EQ(strip->GetButtonWidth(), strip->Button(0)->width());

    // The click adds one entry to the record: 0 came from creation, 2 from here. Pressing one
    // button also has to release the others.
    strip->Button(2)->click();
    EXPECT_EQ(parent.selected, (std::vector<int>{0, 2}));
    EXPECT_FALSE(strip->Button(0)->m_bPressedLook);
    EXPECT_FALSE(strip->Button(1)->m_bPressedLook);
    EXPECT_TRUE(strip->Button(2)->m_bPressedLook);
}

// Page 0 is announced even when no button exists for it, so a receiver of the message can't take a
// selected key as proof that the page was added.
TEST(SettingsStripTest, WithoutPagesTheStripIsEmptyAndStillSelectsPageZero) {
    shelltest::PrepareEnvironment();
    StripParent parent;
    auto* strip = new CDlgSysCtrlMax(&parent.window);
    strip->Create();
    EXPECT_EQ(strip->GetButtonWidth(), 0);
    EXPECT_EQ(parent.selected, std::vector<int>{0});
}

TEST(SettingsHostTest, LayoutPutsThePagesRightOfTheStrip) {
    // With a strip width of 120 the strip gets 118 pixels, which leaves a gap of 2, and the page
    // takes the remaining 700 - 120 = 580.
    const SysHostLayout layout = ComputeSysHostLayout(QRect(0, 0, 700, 400), 120);
    EXPECT_EQ(layout.strip, QRect(0, 0, 118, 400));
    EXPECT_EQ(layout.page, QRect(120, 0, 580, 400));
    // The host keeps 1 pixel free on the left and right (720 - 2 = 718), 28 at the top and 8 at
    // the bottom (432 - 28 - 8 = 396).
    EXPECT_EQ(ComputeSystemSetHostRect(QRect(0, 0, 720, 432)), QRect(1, 28, 718, 396));
}

TEST(SettingsHostTest, PopupOpensOnTheSystemPageAndNeverAnnouncesTheFuelPage) {
    settingstest::SettingsFixture f;
    CDlgSystemSet popup(nullptr);
    int oilShown = 0;
    // Set before Create, so an announcement made while the popup is being built would be counted
    // too.
    platform::ui::MessageTargetOf(&popup)->SetHandler(WM_SYSPAGE_OIL_SHOWN, [&oilShown](WPARAM, LPARAM) -> LRESULT {
        ++oilShown;
        return 0;
    });
    popup.Create();
    ASSERT_NE(popup.Host(), nullptr);
    EXPECT_EQ(popup.windowTitle(), English(39001));
    EXPECT_EQ(popup.Host()->geometry(), ComputeSystemSetHostRect(popup.rect()));
    EXPECT_FALSE(popup.SystemPage()->isHidden());
    EXPECT_TRUE(popup.VideoPage()->isHidden());
    EXPECT_TRUE(popup.MapPage()->isHidden());
    // Save sits 30/50 pixels from the page's right and bottom edges.
    const QWidget* save = popup.MapPage()->SaveButton();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: on a page 100
    // wide, a button ending at pixel 69 leaves 100 - 69 - 1 = 30.
    EXPECT_EQ(popup.MapPage()->width() - save->geometry().right() - 1, 30);
    EXPECT_EQ(popup.MapPage()->height() - save->geometry().bottom() - 1, 50);

    popup.Host()->Strip()->Button(2)->click();
    EXPECT_FALSE(popup.MapPage()->isHidden());
    EXPECT_TRUE(popup.SystemPage()->isHidden());
    // Key 5 opens the fuel page in the pane. Here it hides the current page, shows nothing in its
    // place and must not send the fuel message.
    popup.Host()->Strip()->SelectPage(5);  // no such page in the popup
    EXPECT_TRUE(popup.MapPage()->isHidden());
    EXPECT_EQ(oilShown, 0);
}

TEST(SettingsHostTest, PaneStartsTheFuelQueryEachTimeAndHandsPicksToCreatedPages) {
    settingstest::SettingsFixture f;
    QWidget parent;
    parent.resize(1000, 600);
    auto* pane = new CDlgSystemSetup(&parent);
    // A pick before the page windows exist is dropped.
    PostMessage(platform::ui::HwndOf(pane), WM_SETUP_DEVICE_PICKED, 0, 41);
    // The pick is posted, not sent, so it reaches the pane only when the queue is pumped.
    Pump();
    EXPECT_EQ(pane->LinkagePage()->PickCount(), 0);
    EXPECT_EQ(pane->OilPage()->PickCount(), 0);

    parent.show();
    pane->setGeometry(0, 0, 1000, 600);
    pane->show();
    pane->RelayoutPages();
    pane->MarkPagesEmbedded();
    EXPECT_FALSE(pane->SystemPage()->isHidden());
    EXPECT_TRUE(pane->SystemPage()->IsEmbedded());
    EXPECT_TRUE(pane->VideoPage()->IsEmbedded());
    EXPECT_EQ(pane->ShieldPage()->RelayoutCount(), 1);
    const QWidget* save = pane->VideoPage()->SaveButton();
    // On an embedded page Save sits 20 pixels from both edges, unlike the 30 and 50 of the popup.
    EXPECT_EQ(pane->VideoPage()->width() - save->geometry().right() - 1, 20);
    EXPECT_EQ(pane->VideoPage()->height() - save->geometry().bottom() - 1, 20);

    CDlgSysCtrlMax* strip = pane->Host()->Strip();
    // Page 0 is selected in between so that the fuel page is left and entered again, which has to
    // start another query.
    strip->Button(5)->click();
    strip->Button(0)->click();
    strip->Button(5)->click();
    EXPECT_EQ(pane->OilPage()->QueryCount(), 3);  // its own opening, then each selection
    EXPECT_FALSE(pane->OilPage()->isHidden());

    PostMessage(platform::ui::HwndOf(pane), WM_SETUP_DEVICE_PICKED, 0, 42);
    Pump();
    // The vehicle id travels in the last message argument. Now that the pages exist, both get it
    // whether or not they are showing.
    EXPECT_EQ(pane->LinkagePage()->PickedVehicle(), 42);
    EXPECT_EQ(pane->OilPage()->PickedVehicle(), 42);

    // A resize lays out every page again, hidden ones too.
    pane->resize(800, 500);
    // The fuel page is showing, so the system page checked next is a hidden one. With a strip 120
    // wide it would have to be at 120 with a width of 680.
    const int stripWidth = strip->GetButtonWidth();
    EXPECT_EQ(pane->SystemPage()->geometry(), QRect(stripWidth, 0, 800 - stripWidth, 500));
}
