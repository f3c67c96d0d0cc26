// The countdown tip's modes and time-outs, the about box and the frame's skin images.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include "ShellTestSupport.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "frame/FrameSkinImages.h"
#include "frame/ProcessDialogs.h"
#include "model/ModelRecords.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "tips/AboutDlg.h"
#include "tips/DlgCountdownTip.h"
#include "tips/TalkbackRequestTips.h"

namespace {

// Runs five rounds of the event loop rather than one, so that work queued by a handler in one
// round still gets its turn before the test looks.
void PumpTips() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Counts the closing of every window the tips ask for, and the talk-back requests the main window gets.
class CountdownTipTest : public testing::Test {
protected:
    // The hook and the message handler capture this fixture, so both report into its counters; the
    // counters start at zero for each test because gtest builds a new fixture each time.
    void SetUp() override {
        shelltest::PrepareEnvironment();
        shell::SetCloseAllDialogsHook([this] { ++closeAll; });
        // A bare widget plays the main window: its handler keeps the wParam of each
        // WM_OPEN_TALKBACK, which the tests compare with the device id.
        platform::ui::MessageTargetOf(&main)->SetHandler(WM_OPEN_TALKBACK, [this](WPARAM w, LPARAM) -> LRESULT {
            talkback.push_back(static_cast<int>(w));
            return 0;
        });
        // The main window handle is shared by the whole process, so the earlier one is kept and
        // put back in TearDown; otherwise later tests would find the handle of a destroyed widget.
        saved = controls::MainWindow();
        controls::SetMainWindow(platform::ui::HwndOf(&main));
    }
    // The hook must go before the fixture does, since its lambda increments a member of it.
    void TearDown() override {
        shell::SetCloseAllDialogsHook({});
        controls::SetMainWindow(saved);
    }
    // Opens the tip (as a modal run would) and returns it.
    std::unique_ptr<CDlgCountdownTip> Open(int mode, int param) {
        auto tip = std::make_unique<CDlgCountdownTip>();
        tip->SetMode(mode);
        tip->SetParam(param);
        // In mode 2 this context comes back as the wParam of the talk-back request, hence the 4242
        // expected after OK.
        tip->SetContext(4242);
        tip->SetText1(QStringLiteral("Bus 12"));
        tip->SetText2(QStringLiteral("08:30:00"));
        tip->SetTouchInput([this] { ++touches; });
        tip->Create();
        return tip;
    }
    QWidget main;
    HWND saved = nullptr;
    int closeAll = 0;
    int touches = 0;
    std::vector<int> talkback;
};

TEST_F(CountdownTipTest, LoginStateTipNamesTheCodeAndClosesEverything) {
    // Pairs of login code and text id. Codes 5 to 12 have a text each; 99 and 0 lie outside that
    // range and share the fallback 39659.
    const int codes[][2] = {{5, 50006},  {6, 50003},  {7, 50001},  {8, 50009},  {9, 50002},
                            {10, 50008}, {11, 50010}, {12, 50011}, {99, 39659}, {0, 39659}};
    for (const auto& c : codes) EXPECT_EQ(CDlgCountdownTip::LoginCodeTextId(c[0]), static_cast<uint32_t>(c[1]));

    // Mode 3 reads the param as the login code, so 99 must show the fallback text from the table
    // above.
    auto tip = Open(3, 99);
    EXPECT_EQ(tip->MessageText(), shelltest::English(39659));
    EXPECT_EQ(tip->windowTitle(), shelltest::English(39658));
    auto* countdown = qobject_cast<QLabel*>(platform::ui::GetDlgItem(tip.get(), CDlgCountdownTip::kIdCountdown));
    ASSERT_NE(countdown, nullptr);
    // The digits are looked for one by one, so the test does not depend on the wording around the
    // starting value, 10.
    EXPECT_TRUE(countdown->text().contains(u'1') && countdown->text().contains(u'0'));
    // The timer handler is called directly, so no real second has to pass: one tick takes 10 to 9.
    tip->OnTimer(CDlgCountdownTip::kTimerTick);
    EXPECT_EQ(tip->RemainingSeconds(), 9);
    EXPECT_TRUE(countdown->text().contains(u'9'));
    // Left alone, the time-out closes the tip and then every window.
    tip->OnTimer(CDlgCountdownTip::kTimerTimeout);
    EXPECT_EQ(tip->result(), IDCANCEL);
    EXPECT_EQ(closeAll, 1);
}

TEST_F(CountdownTipTest, IdleTipCancelKeepsTheClientTimeOutCloses) {
    auto kept = Open(4, 0);
    EXPECT_EQ(kept->MessageText(), shelltest::English(50012));
    // Cancel in mode 4 means the user is there: it counts as one touch and closes no other window.
    shelltest::ClickDlgButton(kept.get(), IDCANCEL);
    EXPECT_EQ(kept->result(), IDCANCEL);
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(closeAll, 0);

    auto idle = Open(4, 0);
    idle->OnTimer(CDlgCountdownTip::kTimerTimeout);
    // The idle tip's time-out ends in IDOK, unlike the login tip's, which ends in IDCANCEL; both
    // run the close-all hook once.
    EXPECT_EQ(idle->result(), IDOK);
    EXPECT_EQ(closeAll, 1);
}

TEST_F(CountdownTipTest, TalkBackTipOffersTheDeviceOnlyOnOk) {
    auto ignored = Open(2, 0);
    // The message joins text 2, text 1 and the fixed wording, in that order: the time comes before
    // the vehicle.
    EXPECT_EQ(ignored->MessageText(), QStringLiteral("08:30:00 Bus 12 ") + shelltest::English(39655));
    ignored->OnTimer(CDlgCountdownTip::kTimerTimeout);
    // Pumped before the check for no request, because a posted one would only arrive now and the
    // check would pass too early.
    PumpTips();
    EXPECT_TRUE(talkback.empty());
    EXPECT_EQ(closeAll, 0);

    auto answered = Open(2, 0);
    shelltest::ClickDlgButton(answered.get(), IDOK);
    PumpTips();
    EXPECT_EQ(talkback, (std::vector<int>{4242}));
    EXPECT_EQ(answered->result(), IDOK);
}

TEST_F(CountdownTipTest, TalkBackRequestsShowOneModelessTipPerDevice) {
    // The test lambda holds this string by reference, so assigning "D7" or clearing it changes
    // what the next Show is told.
    QString talking;
    CTalkbackRequestTips tips;
    tips.SetTalkbackTest([&](const QString& idno) { return idno == talking; });
    // The tip gets a packed date and time, but its message shows only the time of day, 08:30:00.
    const uint32_t eightThirty = model::PackedTime{2026, 1, 1, 8, 30, 0}.Encode();
    CDlgCountdownTip* first = tips.Show(7, QStringLiteral("D7"), QStringLiteral("Bus 12"), eightThirty);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());  // the alarm handling goes on
    EXPECT_EQ(first->MessageText(), QStringLiteral("08:30:00 Bus 12 ") + shelltest::English(39655));
    EXPECT_EQ(tips.Show(7, QStringLiteral("D7"), QStringLiteral("Bus 12"), eightThirty), nullptr);  // still open
    CDlgCountdownTip* other = tips.Show(8, QStringLiteral("D8"), QStringLiteral("Bus 13"), eightThirty);
    ASSERT_NE(other, nullptr);

    shelltest::ClickDlgButton(first, IDOK);
    PumpTips();
    EXPECT_EQ(talkback, (std::vector<int>{7}));
    // Once answered, the tip is no longer kept for device 7, which is what lets the device ask
    // again below.
    EXPECT_EQ(tips.TipOf(7), nullptr);
    // A device whose talk-back runs asks in vain.
    talking = QStringLiteral("D7");
    EXPECT_EQ(tips.Show(7, QStringLiteral("D7"), QStringLiteral("Bus 12"), eightThirty), nullptr);
    talking.clear();
    EXPECT_NE(tips.Show(7, QStringLiteral("D7"), QStringLiteral("Bus 12"), eightThirty), nullptr);
}

TEST(AboutDlg, ShowsTheCompiledVersionAndNotice) {
    shelltest::PrepareEnvironment();
    CAboutDlg about(nullptr);
    about.Create();
    auto* version = qobject_cast<QLabel*>(platform::ui::GetDlgItem(&about, CAboutDlg::kIdVersion));
    auto* notice = qobject_cast<QLabel*>(platform::ui::GetDlgItem(&about, CAboutDlg::kIdNotice));
    ASSERT_TRUE(version && notice);
    EXPECT_EQ(version->text(), QStringLiteral(ORVANE_PROJECT_VERSION));
    EXPECT_EQ(notice->text(), shelltest::English(39683));
    EXPECT_EQ(about.windowTitle(), shelltest::English(39681));
    auto* icon = qobject_cast<QLabel*>(platform::ui::GetDlgItem(&about, CAboutDlg::kIconResource));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
    // The notice's rectangle is grown by 53 to the left, 15 upwards and 35 downwards, its right
    // edge unchanged; the icon must stay outside this larger area.
    EXPECT_FALSE(icon->geometry().intersects(notice->geometry().adjusted(-53, -15, 0, 35))) << "clear of the logo";
}

TEST(FrameSkinImages, EveryImageIsPaintedInEverySkin) {
    // The images are looked up beside the test program, so the Theme folder must be there before
    // the test runs.
    const QString theme = QCoreApplication::applicationDirPath() + QStringLiteral("/Theme/");
    for (const char* skin : {"Default", "Blue"}) {
        for (const QString& name : shell::FrameSkinImageNames())
            EXPECT_TRUE(QFileInfo::exists(theme + skin + u'/' + name)) << skin << "/" << name.toStdString();
    }
}

}  // namespace
