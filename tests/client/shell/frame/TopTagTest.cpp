// The top bar: page switches, the layouts of the default build and the variants of feature bits 12 and 18,
// the drop-downs and their hover behaviour, the commands handed to later windows, the logo's fitting and
// the server logo fetched from platsim's web side.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

#include "PlatSim.h"
#include "ShellTestSupport.h"
#include "automation/TourTexts.h"
#include "common/ShellMessages.h"
#include "controls/CxMenuButton.h"
#include "controls/ImgBase.h"
#include "foundation/ConfigSystemName.h"
#include "foundation/LayoutMgr.h"
#include "foundation/MgrLogo.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgTopTag.h"
#include "model/LoginSvrInfo.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "settings/DlgLogoSetup.h"

using namespace shelltest;

namespace {

// A top bar 1024 pixels wide in a window of its own.
struct Bar {
    // The bar gets the window as its parent, which deletes it, so the raw pointer needs no delete.
    // The window itself stays hidden until a test shows it.
    Bar() {
        window.resize(1024, 200);
        bar = new CDlgTopTag(&window);
        bar->setGeometry(0, 0, 1024, 68);
    }
    QWidget window;
    CDlgTopTag* bar = nullptr;
};

class TopTagTest : public ::testing::Test {
protected:
    // g_LayoutMgr is global, so the page and index found here are put back in TearDown; otherwise
    // one test's page switch would leak into the next.
    void SetUp() override {
        PrepareEnvironment();
        m_page = g_LayoutMgr.GetPage();
        m_index = g_LayoutMgr.GetPageIndex();
    }
    void TearDown() override { g_LayoutMgr.SetPage(m_page, m_index); }

    int m_page = 0;
    int m_index = 0;
    ScopedConfig m_config;
};

TEST_F(TopTagTest, PageSwitchSkipsTheCurrentPageButNotAnotherPluginIndex) {
    Bar b;
    g_LayoutMgr.SetPage(3, 0);
    // With the marks cleared, a pressed look after the next call would show that the switch did
    // something although page 3 was already current.
    b.bar->HighlightPage(-1, 0);  // nothing marked
    b.bar->SwitchPage(3, 0);
    EXPECT_FALSE(b.bar->Button(CDlgTopTag::kIdMap)->m_bPressedLook) << "the current page again changes nothing";
    b.bar->SwitchPage(1, 0);
    EXPECT_EQ(g_LayoutMgr.GetPage(), 1);
    EXPECT_TRUE(b.bar->Button(CDlgTopTag::kIdMap)->m_bPressedLook);

    // Page 7 stays the same while the index goes from 0 to 1, so both numbers have to match before
    // a switch counts as a repeat.
    g_LayoutMgr.SetPage(7, 0);
    b.bar->SwitchPage(7, 1);
    EXPECT_EQ(g_LayoutMgr.GetPageIndex(), 1);
    // The distance from kIdModuleFirst is the index, so + 2 selects index 2.
    b.bar->OnCommand(CDlgTopTag::kIdModuleFirst + 2);
    EXPECT_EQ(g_LayoutMgr.GetPageIndex(), 2);
}

TEST_F(TopTagTest, ButtonLayoutOfTheDefaultBuildAndTheVariants) {
    struct Case {
        const char* name;
        // The first number is the mask of main bits and the second the mask of sub bits, so {1u <<
        // 18, 1} means bit 18 with sub bit 0.
        ClientVersionBits bits;
        // Expected places.
        QPoint restart, min, max, exit;
        int moduleTop;
        int moduleGap;
        bool mapFirst;
        bool menus;
    };
    // In the default layout the four window buttons stand 18 pixels apart and end at 1006 + 18 =
    // 1024, the bar's width. With bit 18 the step is 16, ending at 1008 + 16 = 1024. Without sub
    // bit 0 the restart button leaves that row for 260, 65.
    const Case cases[] = {
        {"default", {0, 0}, {952, 4}, {970, 4}, {988, 4}, {1006, 4}, 9, 6, true, true},
        {"bit 12", {1u << 12, 0}, {952, 4}, {970, 4}, {988, 4}, {1006, 4}, 9, 6, true, false},
        {"bit 18", {1u << 18, 0}, {260, 65}, {976, 48}, {992, 48}, {1008, 48}, 48, 1, false, false},
        {"bit 18 sub 0", {1u << 18, 1}, {960, 0}, {976, 0}, {992, 0}, {1008, 0}, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // The bits are declared before the bar so that they hold while it is built. Locals go in
        // reverse order, so the bar is also destroyed before them.
        ScopedClientBits bits(c.bits);
        Bar b;
        b.bar->RelayoutButtons();
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdRestart)->pos(), c.restart) << c.name;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMin)->pos(), c.min) << c.name;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMax)->pos(), c.max) << c.name;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdExit)->pos(), c.exit) << c.name;
        const QRect map = b.bar->Button(CDlgTopTag::kIdMap)->geometry();
        const QRect video = b.bar->Button(CDlgTopTag::kIdVideo)->geometry();
        EXPECT_EQ(map.top(), c.moduleTop) << c.name;
        // QRect::right() is the last pixel inside the button, so right() + 1 is the first one
        // after it and the gap is counted from there.
        if (c.mapFirst)
            EXPECT_EQ(video.left(), map.right() + 1 + c.moduleGap) << c.name;
        else
            EXPECT_EQ(map.left(), video.right() + 1 + c.moduleGap) << c.name;
        // The row is centred (alignment 1 of WinPos.ini's default).
        // The other button closes the row, also where it is hidden.
        const QRect last = b.bar->Button(CDlgTopTag::kIdOther)->geometry();
        const QRect first = c.mapFirst ? map : video;
        // The left margin may differ from the right one by a pixel, as an odd remainder cannot be
        // split evenly.
        EXPECT_LE(std::abs((first.left()) - (1024 - (last.right() + 1))), 1) << c.name;
        // The window is never shown in this test, so isVisible() would be false throughout.
        // isVisibleTo() asks whether the button would show if the bar did.
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMenuSystem)->isVisibleTo(b.bar), c.menus) << c.name;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMenuView)->isVisibleTo(b.bar), c.menus) << c.name;
        EXPECT_FALSE(b.bar->Button(CDlgTopTag::kIdMenuHelp)->isVisibleTo(b.bar)) << c.name;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdOther)->isVisibleTo(b.bar), !c.bits.Main(18)) << c.name;
    }
    {
        ScopedClientBits bits({1u << 12, 0});
        Bar b;
        EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMap)->m_nTextY, 50);
    }
    Bar b;
    EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMap)->m_nTextX, 50);
    EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMap)->GetCaption(), English(69309));
}

TEST_F(TopTagTest, SettingsButtonNeedsOneOfTheSettingsPrivileges) {
    {
        Bar b;
        // The bar already exists when the privileges change, so RefreshAfterLogin has to read them
        // anew. 621 and 631 do not bring the settings button, yet the system menu stays.
        ScopedPrivileges privileges({621, 631});
        b.bar->RefreshAfterLogin();
        EXPECT_FALSE(b.bar->Button(CDlgTopTag::kIdMenuSettings)->isVisibleTo(b.bar));
        EXPECT_TRUE(b.bar->Button(CDlgTopTag::kIdMenuSystem)->isVisibleTo(b.bar));
    }
    Bar b;
    // The earlier privileges ended with their block, so 664 alone brings the button.
    ScopedPrivileges privileges({664});
    b.bar->RefreshAfterLogin();
    EXPECT_TRUE(b.bar->Button(CDlgTopTag::kIdMenuSettings)->isVisibleTo(b.bar));
}

TEST_F(TopTagTest, TheModuleButtonsOfTheBit11BuildTakeTheirCaptionsFromTheLanguageFile) {
    ScopedClientBits bits(ClientVersionBits{1u << 11, 0});
    Bar b;
    b.window.show();
    b.bar->RefreshAfterLogin();
    EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdMap)->GetCaption(), English(93470));
    EXPECT_EQ(b.bar->Button(CDlgTopTag::kIdOther)->GetCaption(), English(93471));
    // The whole window is handed to the helper, so a caption left in Chinese on another control
    // would be listed too.
    EXPECT_EQ(shell::ChineseCaptions(&b.window), QStringList());
}

TEST_F(TopTagTest, DropDownsOpenOnHoverAndCloseWhenThePointerLeaves) {
    Bar b;
    b.window.show();
    // The hover checks below work with global positions, so the window must really be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
    // SendMessage returns after the handler has run, so the opened menu can be read on the next
    // line.
    SendMessage(platform::ui::HwndOf(b.bar), WM_MENUBUTTON_HOVER, CDlgTopTag::kIdMenuSystem, 0);
    QMenu* menu = b.bar->OpenedMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuText(menu), "32910 | 57664 | 32872");
    // Over its button the menu stays; elsewhere it closes.
    CCxButton* button = b.bar->Button(CDlgTopTag::kIdMenuSystem);
    b.bar->CheckMenuHover(button->mapToGlobal(QPoint(2, 2)));
    EXPECT_EQ(b.bar->OpenedMenu(), menu);
    // y 150 is inside the 200 pixel window but below the bar, which ends at 68, so the point is
    // over neither the button nor the bar.
    b.bar->CheckMenuHover(b.window.mapToGlobal(QPoint(5, 150)));
    // The menu may need the event loop to go away, hence the wait of up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.bar->OpenedMenu() == nullptr; }, 2000));

    // BuildMenu returns a menu without opening it, and the test deletes it itself.
    QMenu* help = b.bar->BuildMenu(CDlgTopTag::kIdMenuHelp);
    EXPECT_EQ(MenuText(help), "57664");
    delete help;

    // A closed drop-down whose deletion still waits for the event loop (a nested loop runs) opens again.
    SendMessage(platform::ui::HwndOf(b.bar), WM_MENUBUTTON_HOVER, CDlgTopTag::kIdMenuSystem, 0);
    QMenu* first = b.bar->OpenedMenu();
    ASSERT_NE(first, nullptr);
    first->close();
    // No event loop runs between close() and this message, so the first menu still exists. Its
    // address cannot be reused, which makes the comparison of the two pointers meaningful.
    SendMessage(platform::ui::HwndOf(b.bar), WM_MENUBUTTON_HOVER, CDlgTopTag::kIdMenuSystem, 0);
    ASSERT_NE(b.bar->OpenedMenu(), nullptr);
    EXPECT_NE(b.bar->OpenedMenu(), first);
    EXPECT_TRUE(b.bar->OpenedMenu()->isVisible());
    b.bar->OpenedMenu()->close();
}

TEST_F(TopTagTest, CommandsOpenTheirWindows) {
    Bar b;
    // Each dialog runs from the event loop after its command; it is recorded and closed as it comes.
    HWND logoNotify = nullptr;
    // The callback reads the window the logo dialog reports to while that dialog is still alive;
    // the value is compared with the bar after the loop.
    auto closer = std::make_unique<ModalCloser>([&logoNotify](QWidget* modal) {
        if (auto* logo = qobject_cast<CDlgLogoSetup*>(modal)) logoNotify = logo->NotifyWindow();
    });
    const HWND bar = platform::ui::HwndOf(b.bar);
    const std::pair<std::function<void()>, const char*> commands[] = {
        {[bar] { SendMessage(bar, WM_TOPTAG_CHANGEPSW, 0, 0); }, "IDD_DLG_MODIFY_USR_PSW"},
        {[&b] { b.bar->OnCommand(CDlgTopTag::kCmdSystemSettings); }, "IDD_DLG_SYSTEM_SET"},
        {[&b] { b.bar->OnCommand(CDlgTopTag::kCmdAlarmSetup); }, "IDD_DLG_ALARM_SETUP"},
        {[&b] { b.bar->OnCommand(CDlgTopTag::kCmdAlarmShield); }, "IDD_DLG_ALARM_SHIELD_SET"},
        {[&b] { b.bar->OnCommand(CDlgTopTag::kCmdHotkeys); }, "IDD_DLG_HOTKEY_SET"},
        {[&b] { b.bar->OnCommand(CDlgTopTag::kCmdLogoSetup); }, "IDD_DLG_LOGO_SETUP"},
        {[&b] {
             // The bits last for this call alone, while the dialog comes later from the event
             // loop, so whatever OnCommand needs of them it must read before it returns.
             ScopedClientBits bits({1u << 12, 0});
             b.bar->OnCommand(CDlgTopTag::kIdPageFirst);
         },
         "IDD_DLG_SYSTEM"},
    };
    for (const auto& [command, window] : commands) {
        // Emptied for each command, so the exact comparison below also catches a second dialog and
        // cannot match one left from the command before.
        closer->opened.clear();
        command();
        EXPECT_TRUE(closer->WaitFor(1)) << window;
        EXPECT_EQ(closer->opened, QStringList{QString::fromLatin1(window)});
    }
    EXPECT_EQ(logoNotify, bar);
    // The closer goes first because the last dialog of this test is handled by CloseQueuedModal
    // instead.
    closer.reset();

    // The fence list shows at once.
    b.bar->OnCommand(CDlgTopTag::kCmdFenceList);
    QWidget* fence = nullptr;
    // The command returns no pointer, so the list is looked up by object name among the top-level
    // windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("IDD_DLG_DEV_FENCE")) fence = window;
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(fence->isVisible());
    // Without a main window to own it, the list goes here, and with it the download it started.
    delete fence;

    // The fuel calibration page of the device configuration window.
    SendMessage(bar, WM_TOPTAG_FUELCFG, 0, 0);
    EXPECT_EQ(CloseQueuedModal("CDlgDevConfig"), English(27086));
}

TEST_F(TopTagTest, DragDoesNothingWhileMaximised) {
    Bar b;
    b.window.move(100, 100);
    b.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.window));
    // The test does not maximise anything: the bar reports this state from the start, and the drag
    // below depends on it.
    ASSERT_TRUE(b.bar->IsMaximized());
    const QPoint before = b.window.pos();
    QTest::mousePress(b.bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 30));
    // Built by hand as a move during a drag: no button caused the event, but the left one is
    // listed as held. From the press at 300, 30 the pointer goes 40 right and 20 down, so a window
    // that followed would end at 140, 120.
    QMouseEvent move(QEvent::MouseMove, QPointF(340, 50), b.bar->mapToGlobal(QPointF(340, 50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b.bar, &move);
    QTest::mouseRelease(b.bar, Qt::LeftButton, Qt::NoModifier, QPoint(340, 50));
    EXPECT_EQ(b.window.pos(), before);
}

TEST(TopTagLogoTest, FitLogoRect) {
    struct Case {
        QRect area;
        QSize picture;
        bool right;
        QRect expected;
    };
    // In the first case the height becomes 40 and the width 200 * 40 / 50 = 160, so the right edge
    // gives x = 300 - 160 = 140. A 400 by 50 picture would still be 320 wide at that height, so it
    // takes the width 100, the height 50 * 100 / 400 = 12 after cutting, and the top (40 - 12) / 2
    // = 14.
    const Case cases[] = {
        // Taller than the area: the area's height, the width in proportion, against the chosen edge.
        {{0, 0, 300, 40}, {200, 50}, true, {140, 0, 160, 40}},
        {{0, 0, 300, 40}, {200, 50}, false, {0, 0, 160, 40}},
        // Smaller: natural size, vertically centred.
        {{10, 20, 300, 40}, {100, 20}, false, {10, 30, 100, 20}},
        {{10, 20, 300, 40}, {100, 20}, true, {210, 30, 100, 20}},
        // Too wide either way: the area's width, the height in proportion, centred.
        {{0, 0, 100, 40}, {400, 50}, true, {0, 14, 100, 12}},
        {{0, 0, 100, 40}, {200, 20}, false, {0, 15, 100, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDlgTopTag::FitLogoRect(c.area, c.picture.width(), c.picture.height(), c.right), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.area.width() << "x" << c.area.height();
    }
}

// Without a logo of the program's own the bar shows platsim's logo and system name; a failed download keeps
// the logo that is shown.
TEST_F(TopTagTest, ServerLogoAndNameComeFromThePlatformsWebSide) {
    platsim::CPlatSim sim;
    ASSERT_TRUE(sim.Start({}));
    // The login information is global; this copy is put back at the end. The checks in between
    // should stay EXPECT, as a failing ASSERT would return before that.
    const model::SvrAppInfo savedInfo = g_LoginSvrInfo.GetAppInfo();
    model::SvrAppInfo info = savedInfo;
    // The simulator's own port goes in, so the download reaches this instance.
    info.SetI32(model::app::kWebPort, sim.Http().Port());
    info.SetText(model::app::kWebHost, model::app::kWebHostSize, "127.0.0.1");
    g_LoginSvrInfo.SetAppInfo(info);
    const QString user = m_config.Folder() + QStringLiteral("user");
    // The folder is created before both managers are pointed at it.
    QDir().mkpath(user);
    g_MgrLogo.Init(user);
    g_ConfigSystemName.Init(user, m_config.Folder());

    Bar b;
    b.bar->RefreshAfterLogin();
    EXPECT_FALSE(b.bar->IsSkinLogo());
    // The timer runs while the download is pending, so its end is the sign that the outcome can be
    // checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.bar->IsLogoTimerRunning(); }, 15000));
    EXPECT_EQ(b.bar->LogoImage()->GetWidth(), 132u);
    EXPECT_EQ(g_ConfigSystemName.GetSystemName(), "Harbour City Fleet Platform");
    EXPECT_FALSE(QFile::exists(g_MgrLogo.GetDownloadTempPath()));
    // Starts as true so that the false expected below proves LogoArea wrote to it.
    bool right = true;
    EXPECT_FALSE(b.bar->LogoArea(&right).isEmpty());
    EXPECT_FALSE(right);
    // grab() renders the bar, which runs its painting with the downloaded logo in place.
    EXPECT_FALSE(b.bar->grab().isNull());

    // The platform goes away: the next refresh fails and the logo stays.
    sim.Stop();
    SendMessage(platform::ui::HwndOf(b.bar), WM_TOPTAG_LOGOCHANGED, 0, 0);
    // Checked before waiting: if no new download had started, the wait below would end at once and
    // the unchanged logo would prove nothing.
    EXPECT_TRUE(b.bar->IsLogoTimerRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b.bar->IsLogoTimerRunning(); }, 15000));
    EXPECT_EQ(b.bar->LogoImage()->GetWidth(), 132u);
    SendMessage(platform::ui::HwndOf(b.bar), WM_TOPTAG_LOGORELEASE, 0, 0);
    // A released picture reports width 0, unlike the failed download, which left 132.
    EXPECT_EQ(b.bar->LogoImage()->GetWidth(), 0u);
    g_LoginSvrInfo.SetAppInfo(savedInfo);
}

}  // namespace
