// The main window: the start-up hand-over, pages and report panes, full screen, the login-state and
// message-centre messages, recording timers, snapshots, the alarm sound and the shut-down order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "MainWindowTestSupport.h"
#include "ShellTestSupport.h"
#include "alarm/dispatch/AlarmDispatch.h"
#include "alarm/dispatch/SubVehiAlarm.h"
#include "command/parameters/DlgDB.h"
#include "common/ShellHelpers.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/CxButton.h"
#include "controls/CxTextButton.h"
#include "controls/DGTreeCtrl.h"
#include "controls/DlgMsgTip.h"
#include "controls/DownJob.h"
#include "controls/XListCtrl.h"
#include "devtree/DevCtrlMgr.h"
#include "devtree/info/DlgDevInfo.h"
#include "foundation/LayoutMgr.h"
#include "frame/DlgBottom.h"
#include "frame/DlgMain.h"
#include "frame/DlgRealBottom.h"
#include "frame/DlgTopTag.h"
#include "frame/KestovaDlg.h"
#include "model/AlarmRecord.h"
#include "model/FleetStatusCounter.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "devtree/panes/DlgPaneDev.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "video/panes/DlgPanePreview.h"
#include "panes/DlgPaneReport.h"
#include "playback/ui/DlgRecSearch.h"
#include "platform/WindowHooks.h"
#include "platform/ui/Window.h"
#include "services/ShellFrame.h"
#include "tips/DlgCountdownTip.h"
#include "tips/PopupTip.h"
#include "video/grid/DlgPaneView.h"
#include "WaitUntil.h"

namespace {

using shelltest::Log;
using shelltest::RecordingHost;

// Drives a main window through its life with a recording host and replaceable services: it is
// created, given the login answer, shown, sent messages and ended. Results come back through the
// event loop, so a test usually posts or calls, runs PumpMain, then reads the pane's events, the
// live toasts or Log(). Five passes let a message posted while another is handled arrive too;
// slower, timer-driven work is polled with WaitUntil instead. Page layout, fleet registries, tip
// hook and toasts are shared by the whole process, so the fixtures set them up and clear them
// around each test.
void PumpMain() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A main window after a successful login, at 1280 x 800, shown.
class KestovaDlgTest : public testing::Test {
protected:
    // The order matters: the layout manager outlives the window, so page and event pane are set
    // before the window is built, and the login answer is given before OnLoginAnswered is asked
    // for its verdict. The login leaves one event behind, so tests that count events start from 1,
    // not 0.
    void SetUp() override {
        shelltest::PrepareEnvironment();
        g_LayoutMgr.SetPage(3, 0);
        g_LayoutMgr.SetEventPaneShown(true);
        dlg = std::make_unique<CKestovaDlg>(&host);
        ASSERT_TRUE(dlg->OnInitDialog());
        dlg->SetLoginEvent(1);
        ASSERT_EQ(dlg->OnLoginAnswered(), 1);
        dlg->setGeometry(0, 0, 1280, 800);
        dlg->show();
        PumpMain();
    }
    void TearDown() override {
        // The window goes first, while the services and the host it was given still exist.
        dlg.reset();
        // Full screen is kept in the shared layout manager, so a test that stopped halfway would
        // otherwise hand it to the next one.
        if (g_LayoutMgr.IsFullScreen()) g_LayoutMgr.ToggleFullScreen();
        for (CPopupTip* tip : CPopupTip::LiveTips()) delete tip;
        // The hooks capture locals of a test body by reference, so none may stay installed after
        // the test.
        controls::SetMsgTipHook({});
    }
    // The pane keeps its newest event in front. Reversed, the login's event stays at index 0 and
    // later events take 1, 2 and so on, whatever is added afterwards. The result holds pointers,
    // not copies of the events.
    std::vector<const _tagEventInfo*> Events() const {
        const auto& events = dlg->GetPaneEvent()->SystemEvents();
        return {events.rbegin(), events.rend()};  // oldest first
    }

    // Members are destroyed in reverse order, so dlg, declared last, goes before the host whose
    // address it was given and before the services.
    shelltest::ScopedServices services;
    shelltest::ScopedFolders folders;
    RecordingHost host;
    std::unique_ptr<CKestovaDlg> dlg;
};

// A cancel is tried on either side of OnInitDialog. Given before, initialising fails, the host
// hears nothing and the window already counts as destroyed. Given after, the host hears "ready"
// and then "quit", and OnLoginAnswered returns -1 instead of the 1 a login gives.
TEST(KestovaDlgStartUp, AnswersBeforeAndAfterThePanes) {
    shelltest::PrepareEnvironment();
    shelltest::ScopedServices services;
    {
        RecordingHost host;
        CKestovaDlg dlg(&host);
        EXPECT_EQ(dlg.GetDlgMain(), nullptr);
        EXPECT_EQ(dlg.GetPaneEvent(), nullptr);
        EXPECT_EQ(dlg.GetPaneDev(), nullptr);
        EXPECT_EQ(dlg.GetTopTag(), nullptr);
        dlg.SetLoginEvent(0);  // cancelled before the window could wait: not lost
        EXPECT_FALSE(dlg.OnInitDialog());
        EXPECT_TRUE(host.calls.empty());
        EXPECT_TRUE(dlg.IsDestroyed());
    }
    {
        RecordingHost host;
        CKestovaDlg dlg(&host);
        ASSERT_TRUE(dlg.OnInitDialog());
        dlg.SetLoginEvent(0);
        dlg.SetLoginEvent(1);  // the first answer counts
        EXPECT_EQ(dlg.OnLoginAnswered(), -1);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"ready", "quit"}));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(Log().nLogouts, 0);  // never logged in, so no logout
    }
}

TEST_F(KestovaDlgTest, LoginSetsUpPanesCallbacksAndThePlacement) {
    // "quit" follows a successful login as well as a cancel, so the host's calls alone don't tell
    // the two apart; the return value of OnLoginAnswered does.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ready", "quit"}));
    EXPECT_TRUE(dlg->IsLoggedIn());
    const HWND self = platform::ui::HwndOf(dlg.get());
    // Each entry pairs the window with a value that tells registering from unregistering: it is
    // false once the window has withdrawn.
    ASSERT_EQ(Log().loginRegistrations.size(), 1u);
    EXPECT_EQ(Log().loginRegistrations[0].first, self);
    ASSERT_EQ(Log().resultRegistrations.size(), 1u);
    EXPECT_EQ(Log().resultRegistrations[0].first, self);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]->nType, 102);
    EXPECT_EQ(dlg->GetPageCount(), 7);
    // These five pages share the one main pane. Page 7 lies past the count of 7 and has no fixed
    // pane; its report panes are made on demand through ShowPage(7, index).
    for (int page : {0, 1, 2, 3, 6}) EXPECT_EQ(dlg->GetPage(page), dlg->GetDlgMain());
    EXPECT_EQ(dlg->GetPage(7), nullptr);
    EXPECT_FALSE(dlg->GetTopTag()->GetRestoreRect().isEmpty());

    // The standard frame at 1024 x 768.
    dlg->resize(1024, 768);
    PumpMain();
    // A border of one pixel runs round the frame: 1024 - 2 = 1022 wide. The three strips stack
    // without a gap, 1 + 68 = 69 and 69 + 676 = 745, and the last ends at 745 + 22 = 767, one
    // pixel short of 768.
    EXPECT_EQ(dlg->GetTopTag()->geometry(), QRect(1, 1, 1022, 68));
    EXPECT_EQ(dlg->GetDlgMain()->geometry(), QRect(1, 69, 1022, 676));
    EXPECT_EQ(dlg->GetDlgBottom()->geometry(), QRect(1, 745, 1022, 22));
}

TEST_F(KestovaDlgTest, PagesShowOnePaneAndMakeReportPanesOnce) {
    dlg->GetTopTag()->SwitchPage(5, 0);
    EXPECT_TRUE(dlg->GetRecSearch()->isVisible());
    EXPECT_FALSE(dlg->GetDlgMain()->isVisible());
    EXPECT_TRUE(dlg->GetTopTag()->Button(CDlgTopTag::kIdRecord)->m_bPressedLook);

    dlg->ShowPage(7, 3);
    CDlgPaneReport* report = dlg->GetReportPane(3);
    ASSERT_NE(report, nullptr);
    dlg->ShowPage(7, 3);
    // The same pointer after a second ShowPage shows that the pane is made on first use and then
    // kept, not rebuilt on every visit.
    EXPECT_EQ(dlg->GetReportPane(3), report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(dlg->GetWshReportPane(), nullptr);  // its plug-in file is not the report page plug-in's
    dlg->ShowPage(7, 12);                         // no such report pane: nothing made, nothing breaks
    EXPECT_EQ(dlg->GetReportPane(12), nullptr);

    dlg->GetTopTag()->SwitchPage(3, 0);
    EXPECT_TRUE(dlg->GetDlgMain()->isVisible());
    EXPECT_FALSE(dlg->GetRecSearch()->isVisible());
}

TEST_F(KestovaDlgTest, AReportAlarmsDoubleClickShowsTheReportPage) {
    CDlgPaneEvent* events = dlg->GetPaneEvent();
    SendMessage(platform::ui::HwndOf(events), WM_EVENTPANE_START, 0, 0);
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(113);
    record.SetDevIdno("D77");
    record.SetI16(model::alarm::kSubType, 1);
    // A result of 0 would mean that no row was added, and the double click below would have
    // nothing to hit.
    ASSERT_NE(events->AddEventRecord(record), 0);
    events->Tabs()->setCurrentIndex(events->TabIndex(CDlgPaneEvent::kTabAlarms));
    PumpMain();
    CXListCtrl* list = events->AlarmListCtrl();
    // The point is worked out from the list's own layout, 5 pixels inside row 0 and column 1, so
    // it doesn't depend on column widths. The tab has to be current and the events pumped first,
    // or the positions would not yet be those on screen.
    const QPoint row(list->columnViewportPosition(1) + 5, list->rowViewportPosition(0) + 5);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    PumpMain();
    EXPECT_EQ(g_LayoutMgr.GetPage(), 7);
    // The pane's index is asked of the window, because it belongs to the plug-in's page and is no
    // constant of this test.
    ASSERT_NE(dlg->GetReportPane(dlg->GetWshReportIndex()), nullptr);
    EXPECT_TRUE(dlg->GetReportPane(dlg->GetWshReportIndex())->isVisible());
}

TEST_F(KestovaDlgTest, EscapeLeavesFullScreenAndClosesNothing) {
    // Escape closes an ordinary Qt dialog. Outside full screen it must have no effect here, or one
    // key press would end the client.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(g_LayoutMgr.IsFullScreen());

    dlg->ToggleFullScreen();
    PumpMain();
    EXPECT_TRUE(g_LayoutMgr.IsFullScreen());
    EXPECT_FALSE(dlg->GetTopTag()->isVisible());
    EXPECT_FALSE(dlg->GetDlgBottom()->isVisible());
    // Full screen drops the strips and the one-pixel border too: the main pane takes the whole
    // window rectangle.
    EXPECT_EQ(dlg->GetDlgMain()->geometry(), dlg->rect());

    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    PumpMain();
    EXPECT_FALSE(g_LayoutMgr.IsFullScreen());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->GetTopTag()->isVisible());
    EXPECT_EQ(dlg->geometry(), QRect(0, 0, 1280, 800));
}

TEST_F(KestovaDlgTest, LoginCodesWriteEventsAndAKickOffCloses) {
    const HWND self = platform::ui::HwndOf(dlg.get());
    // Code 2 writes an event of type 101 with flag 1, code 0 one of type 102 with flag 0, and code
    // 3 writes none. With the login's own event that makes 1 + 2 = 3, in the order of posting.
    PostLoginStateCallback(2, self);
    PostLoginStateCallback(0, self);
    PostLoginStateCallback(3, self);  // not a code of the table
    PumpMain();
    const auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1]->nType, 101);
    EXPECT_EQ(events[1]->text, shelltest::English(31051));
    EXPECT_EQ(events[1]->nFlag, 1);
    EXPECT_EQ(events[2]->nType, 102);
    EXPECT_EQ(events[2]->nFlag, 0);

    bool closed = false;
    QObject::connect(dlg.get(), &CKestovaDlg::closed, [&closed] { closed = true; });
    // Code 7 takes another path: the host shows a countdown tip, here mode 3 with the code as its
    // parameter, and then the window closes itself.
    PostLoginStateCallback(7, self);
    PumpMain();
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "tip3:7"), host.calls.end());
    // The login made the first registration and the shut-down adds another entry that withdraws
    // it, hence at least two, with the last one deciding.
    ASSERT_GE(Log().loginRegistrations.size(), 2u);
    EXPECT_FALSE(Log().loginRegistrations.back().second);  // unregistered: later codes are not delivered
    EXPECT_TRUE(closed);
    // The window is destroyed while its C++ object lives on: the fixture still owns dlg and
    // deletes it in TearDown.
    EXPECT_TRUE(dlg->IsDestroyed());
    EXPECT_EQ(Log().nLogouts, 1);
    EXPECT_FALSE(Log().resultRegistrations.back().second);
}

TEST_F(KestovaDlgTest, KickOffTipNamesTheCodeAndItsTimeOutEndsTheClient) {
    QString message;
    // Builds the real countdown tip from the mode and parameter the window passes, reads its text
    // and fires its time-out by hand, so no test waits out the countdown. The returned result is
    // what the window acts on.
    host.tip = [&message](int nMode, int nParam) {
        CDlgCountdownTip tip;
        tip.SetMode(nMode);
        tip.SetParam(nParam);
        tip.Create();
        message = tip.MessageText();
        tip.OnTimer(CDlgCountdownTip::kTimerTimeout);  // ten seconds later
        return tip.result();
    };
    bool closed = false;
    QObject::connect(dlg.get(), &CKestovaDlg::closed, [&closed] { closed = true; });
    dlg->OnLoginStatus(7);
    // The text can be read without pumping, because OnLoginStatus calls the host's tip directly;
    // the close is checked after PumpMain.
    EXPECT_EQ(message, shelltest::English(50001));
    PumpMain();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(KestovaDlgTest, EveryCommandResultIsReleasedOnce) {
    const HWND self = platform::ui::HwndOf(dlg.get());
    char unknown[] = "no-such-device";
    std::vector<std::unique_ptr<CmdResultMsg>> messages;
    // Seven known kinds and the unknown 99, with results alternating between 0 and 1, all name a
    // device the registry lacks. So each handler's early way out is taken, and the message must be
    // released there too.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 99}) {
        auto msg = std::make_unique<CmdResultMsg>();
        msg->nKind = kind;
        msg->nResult = kind % 2;
        msg->nWord[0] = reinterpret_cast<intptr_t>(unknown);
        // The callback gets a bare pointer. The release is merely recorded in this test, so the
        // unique_ptrs remain the owners and keep the messages alive until the checks are done.
        CKestovaDlg::McMsgCallback(msg.get(), self);
        messages.push_back(std::move(msg));
    }
    PumpMain();
    // A message for a window that is gone is released by the callback itself.
    auto late = std::make_unique<CmdResultMsg>();
    CKestovaDlg::McMsgCallback(late.get(), reinterpret_cast<HWND>(uintptr_t{0x7FFFFFF0}));
    messages.push_back(std::move(late));

    // Eight messages for the window and one late one make nine releases. The equal count shows
    // that none was missed, and the equal set size that none was released twice.
    ASSERT_EQ(Log().released.size(), messages.size());
    std::set<CmdResultMsg*> once(Log().released.begin(), Log().released.end());
    EXPECT_EQ(once.size(), messages.size());
    // The password result needs no vehicle: it is the one event written.
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->nType, 104);
    EXPECT_EQ(events[1]->text, shelltest::English(33036));
}

TEST_F(KestovaDlgTest, RecordingTimerCarriesTheWholeVehicleId) {
    DWORD span = 30000;
    // The text starts with the vehicle id and the channel. The id 70000 is chosen to exceed 16
    // bits: packed into a WORD it would arrive as 70000 - 65536 = 4464 and stop the recording of
    // another vehicle.
    CKestovaDlg::TimerCallback(platform::ui::HwndOf(dlg.get()), QStringLiteral("70000-2-1"), &span);
    PumpMain();
    ASSERT_EQ(Log().stopped.size(), 1u);
    EXPECT_EQ(std::get<0>(Log().stopped[0]), 70000);
    EXPECT_EQ(std::get<1>(Log().stopped[0]), 2);
    // The event is written without a device name when the registry holds none; no toast without a device.
    const auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]->nType, 104);
    EXPECT_TRUE(CPopupTip::LiveTips().isEmpty());

    dlg->RecordChannel(70000, 0, 1);
    ASSERT_EQ(Log().started.size(), 1u);
    EXPECT_EQ(std::get<0>(Log().started[0]), 70000);
}

// A version-2 fleet whose ids of vehicles and devices cross: vehicle 7 (CAR-7) runs device 70, vehicle 70
// (VAN-70) runs device 7.
class KestovaDlgVersion2Test : public KestovaDlgTest {
protected:
    // With crossed ids, code that mistakes a device id for a vehicle id finds the other vehicle
    // instead of nothing, and the names checked below expose it. The version and the fleet are set
    // before the base SetUp, so the window is created with them in place. Vehicle 5 has no device
    // at all.
    void SetUp() override {
        g_SvrVersion.Set(2);
        const DevicePtr car =
            shelltest::MakeDevice({.id = 70, .idno = "DC7", .vehicleIdno = "CAR-7", .channels = "1,2"});
        const DevicePtr van =
            shelltest::MakeDevice({.id = 7, .idno = "DV70", .vehicleIdno = "VAN-70", .channels = "1,2"});
        // Merge adds to what is there, so both registries are emptied first.
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_VehicleBaseMgr.Merge({{"CAR-7", shelltest::MakeVehicle(7, "CAR-7", 2, {car}, "Car 7")},
                                {"VAN-70", shelltest::MakeVehicle(70, "VAN-70", 2, {van}, "Van 70")},
                                {"BUS-5", shelltest::MakeVehicle(5, "BUS-5", 1, {}, "Bus 5")}},
                               {});
        // This registry is keyed by the device's id, not the vehicle's. It holds the same device
        // objects as the vehicles do, so a change made through one is seen through the other.
        g_VMgrDevice.Merge({{70, car}, {7, van}});
        KestovaDlgTest::SetUp();
    }
    // The window goes before the fleet it displays, and the global version returns to 0 for the
    // tests that expect no version-2 server.
    void TearDown() override {
        KestovaDlgTest::TearDown();
        g_VehicleBaseMgr.Clear();
        g_VMgrDevice.Clear();
        g_SvrVersion.Set(0);
    }
    // Delivers one message-centre result and waits until the window has handled it. Text travels
    // as pointers stored in integer words, so the strings must outlive the pumping; literals do.
    // Every kind gets the same words: the device's id text, a value from the caller, the phone
    // number, the content and the interval of 30. The messages are kept in m_messages because the
    // window is handed a bare pointer.
    void Deliver(int kind, int result, const char* idno, intptr_t word1 = 0) {
        auto msg = std::make_unique<CmdResultMsg>();
        msg->nKind = kind;
        msg->nResult = result;
        msg->nWord[0] = reinterpret_cast<intptr_t>(idno);
        msg->nWord[1] = word1;
        msg->nWord[2] = reinterpret_cast<intptr_t>("13800000000");
        msg->nWord[3] = reinterpret_cast<intptr_t>("Come back");
        msg->nWord[4] = 30;
        CKestovaDlg::McMsgCallback(msg.get(), platform::ui::HwndOf(dlg.get()));
        PumpMain();
        m_messages.push_back(std::move(msg));
    }
    // What the model shows as the vehicle's name.
    static QString Name(int vehicleId) { return g_VehicleBaseMgr.FindVehicleById(vehicleId)->GetDisplayName(); }
    // Joins title and body with "|" so that one failed check shows both. A toast that isn't there
    // gives an empty string instead of an index out of range.
    static QString Toast(int n) {
        const QList<CPopupTip*> tips = CPopupTip::LiveTips();
        return n < tips.size() ? tips[n]->Title() + u'|' + tips[n]->Body() : QString();
    }
    std::vector<std::unique_ptr<CmdResultMsg>> m_messages;
};

TEST_F(KestovaDlgVersion2Test, LinkageRecordingsAndTheirToastsNameTheVehicleOfTheId) {
    using shelltest::English;
    dlg->RecordChannel(7, 1, 1);
    ASSERT_EQ(Events().size(), 2u);
    // Channels count from 0 inside the program and from 1 on screen, so channel 1 is written as
    // "2". The name must be that of vehicle 7, not that of vehicle 70, which runs device 7.
    EXPECT_EQ(Events()[1]->text, FillPlaces(English(39705), {Name(7), QStringLiteral("2")}));
    DWORD span = 30000;
    CKestovaDlg::TimerCallback(platform::ui::HwndOf(dlg.get()), QStringLiteral("7-1-0"), &span);
    PumpMain();
    ASSERT_EQ(CPopupTip::LiveTips().size(), 1);
    EXPECT_EQ(CPopupTip::LiveTips()[0]->Title(), English(39709));
    EXPECT_TRUE(CPopupTip::LiveTips()[0]->Body().contains(Name(7))) << Toast(0).toStdString();
    // No device has the id 5 of vehicle 5: its toast is there all the same.
    dlg->ShowRecordTip(5, 0, 10, 1);
    ASSERT_EQ(CPopupTip::LiveTips().size(), 2);
    EXPECT_TRUE(CPopupTip::LiveTips()[1]->Body().contains(Name(5)));
}

TEST_F(KestovaDlgVersion2Test, MessageCentreToastsAndTheClearAlarmClosesTheVehiclesCells) {
    using shelltest::English;
    CDlgPaneView* grid = dlg->GetPanePreview()->GetViewPane(0);
    ASSERT_NE(grid, nullptr);
    // Both vehicles get a cell, so the clear-alarm check can tell the right one closing from both
    // closing.
    ASSERT_EQ(grid->PreviewInNextWindow(7, 0, 0), 1);
    ASSERT_EQ(grid->PreviewInNextWindow(70, 0, 0), 1);
    // No command is sent in this test, so the tree's last control code is set by hand before the
    // result arrives.
    dlg->GetPaneDev()->SetLastCtrlCode(18);

    // Kind 4, device control: the device's vehicle names the toast; a clear-alarm success closes the cells of
    // that vehicle, not those of the vehicle whose id is the device's.
    Deliver(4, 0, "DC7", 2);
    EXPECT_EQ(Toast(0).section(u'|', 0, 0), English(16085));
    EXPECT_TRUE(Toast(0).contains(Name(7)));
    int cell = -1;
    // "DC7" is device 70 of vehicle 7. Going from the id text to the device and on to its vehicle
    // closes the cell of 7; using the device's own id would have closed that of 70.
    EXPECT_FALSE(grid->FindPreviewWindow(7, 0, 0, &cell));
    EXPECT_TRUE(grid->FindPreviewWindow(70, 0, 0, &cell));

    // Kind 1, a failed SMS: title 61020, the vehicle, the number, the content and the result.
    Deliver(1, 5, "DC7");
    EXPECT_EQ(Toast(1).section(u'|', 0, 0), English(61020));
    for (const QString& part : {Name(7), QStringLiteral("13800000000"), QStringLiteral("Come back")})
        EXPECT_TRUE(Toast(1).contains(part)) << part.toStdString();
    Deliver(1, 0, "DC7");  // a successful SMS shows nothing
    EXPECT_EQ(CPopupTip::LiveTips().size(), 2);

    // Kind 7, GPS interval: title 31066, the vehicle and the interval.
    Deliver(7, 0, "DV70");
    // Toast 0 is the device control and toast 1 the failed SMS. The successful SMS added none, so
    // this one is at index 2.
    EXPECT_EQ(Toast(2).section(u'|', 0, 0), English(31066));
    EXPECT_TRUE(Toast(2).contains(Name(70)));
    EXPECT_TRUE(Toast(2).contains(QStringLiteral("30") + English(39066)));
}

// A snapshot job that ends only when told.
class HeldJob : public CDownJob {
public:
    // Must be called before Finish, which posts to the window and message kept here.
    void SetNotify(HWND window, UINT message) override {
        m_window = window;
        m_message = message;
    }
    // Counts the start and runs nothing, so the snapshot stays in progress until the test calls
    // Finish.
    int Start() override {
        ++starts;
        return 0;
    }
    void Stop() override {}
    // Posts the result as WPARAM and the code as LPARAM. The window learns of it in the next
    // PumpMain, not inside this call.
    void Finish(int result, int code = 0) { PostMessage(m_window, m_message, static_cast<WPARAM>(result), code); }
    int starts = 0;

private:
    HWND m_window = nullptr;
    UINT m_message = 0;
};

TEST_F(KestovaDlgTest, OneSnapshotAtATime) {
    // Only looks at the job: ownership passes to the window with the unique_ptr that the factory
    // returns. The pointer is for use while that job is still running.
    HeldJob* job = nullptr;
    std::vector<std::tuple<int, int, CDownJob*>> shown;
    services.Services().makeSnapshotJob = [&job](const QString& file, int, int) -> std::unique_ptr<CDownJob> {
        EXPECT_TRUE(file.contains(QStringLiteral("tarnvikbmp")));
        auto made = std::make_unique<HeldJob>();
        job = made.get();
        return made;
    };
    services.Services().showSnapshot = [&shown](int v, int c, CDownJob* j) { shown.emplace_back(v, c, j); };
    // Changes made through Services() are put into force by Apply, so it must come before the
    // first request.
    services.Apply();
    std::vector<QString> tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips.push_back(text);
        return IDOK;
    });

    dlg->RequestSnapshot(42, 1);
    PumpMain();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->starts, 1);
    EXPECT_TRUE(dlg->IsSnapshotRunning());
    // The event pane is told of each stage: 2 once the job has started, 3 after it has finished
    // with a picture.
    EXPECT_EQ(dlg->GetPaneEvent()->LastSnapshotEvent(), 2);

    // A second request during a running job is refused at once with a tip, without pumping, and
    // leaves the first job untouched.
    dlg->RequestSnapshot(43, 0);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0], shelltest::English(24011));

    job->Finish(3);
    PumpMain();
    EXPECT_FALSE(dlg->IsSnapshotRunning());
    ASSERT_EQ(shown.size(), 1u);
    // The picture belongs to the request that started the job, vehicle 42 and channel 1, not to
    // the refused one for vehicle 43.
    EXPECT_EQ(std::get<0>(shown[0]), 42);
    EXPECT_EQ(std::get<1>(shown[0]), 1);
    EXPECT_EQ(dlg->GetPaneEvent()->LastSnapshotEvent(), 3);

    dlg->RequestSnapshot(43, 0);  // a new request works again
    PumpMain();
    EXPECT_TRUE(dlg->IsSnapshotRunning());
    EXPECT_EQ(tips.size(), 1u);
}

// A snapshot that fails tells why in the program's language: text 10525 and the result code's own text.
TEST_F(KestovaDlgTest, AFailedSnapshotSaysWhyInTheProgramsLanguage) {
    HeldJob* job = nullptr;
    services.Services().makeSnapshotJob = [&job](const QString&, int, int) -> std::unique_ptr<CDownJob> {
        auto made = std::make_unique<HeldJob>();
        job = made.get();
        return made;
    };
    services.Apply();
    std::vector<QString> tips;
    controls::SetMsgTipHook([&tips](int, const QString& text) {
        tips.push_back(text);
        return IDOK;
    });
    // Switches the texts to Chinese until the test ends. It stands before the request, so the
    // whole failure path runs in that language.
    const shelltest::ScopedChinese chinese;
    dlg->RequestSnapshot(42, 1);
    PumpMain();
    ASSERT_NE(job, nullptr);
    // Result 1 is a failure, unlike the 3 of the test above, and the second value says why: 110
    // selects text 31061 to follow the general text 10525.
    job->Finish(1, 110);
    PumpMain();
    ASSERT_EQ(tips.size(), 1u);
    // The literal pins the wording the operator reads; the next check ties it to the two text ids
    // it is joined from.
    EXPECT_EQ(tips[0], QStringLiteral("操作失败：连接断开或超时"));
    EXPECT_EQ(tips[0], CLanguage::Text(10525) + CLanguage::Text(31061));
    EXPECT_FALSE(dlg->IsSnapshotRunning());
}

TEST_F(KestovaDlgTest, AlarmSoundPlaysCountTimes) {
    const HWND self = platform::ui::HwndOf(dlg.get());
    // A count of 0 plays nothing at all, not even once.
    dlg->PlaySound(QStringLiteral("alarm.wav"), 0);
    EXPECT_TRUE(Log().played.empty());
    dlg->PlaySound(QStringLiteral("alarm.wav"), 3);
    // Each notice reports the end of one play and may start the next. Four are more than three
    // plays need, so the surplus shows that playing stops at 3 and that the remaining count rests
    // at 0 instead of going below it.
    for (int i = 0; i < 4; ++i) PostMessage(self, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
    PumpMain();
    EXPECT_EQ(Log().played.size(), 3u);
    EXPECT_EQ(dlg->GetSoundRepeatLeft(), 0);
}

TEST_F(KestovaDlgTest, TheAlarmNoticesShowWithoutWaitingAndOncePerNotice) {
    int modal = 0;
    // Counts the calls that reach the hook for waiting tips and answers IDOK, so a tip shown that
    // way would raise modal instead of blocking the test.
    controls::SetMsgTipHook([&modal](int, const QString&) { return ++modal, IDOK; });
    // Collects the visible tips whose text matches exactly. Hidden ones are left out, because a
    // closed dialog may remain a top-level widget for a while.
    const auto open = [](const QString& text) {
        std::vector<CDlgMsgTip*> tips;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CDlgMsgTip*>(w); tip != nullptr && tip->isVisible() && tip->Message() == text)
                tips.push_back(tip);
        return tips;
    };
    // Goes through the interface the alarm dispatch knows, so the test takes the same entry as a
    // real alarm.
    IAlarmDispatchHost& host = *dlg;
    host.ShowMsgTip(QStringLiteral("limit"));
    host.ShowMsgTip(QStringLiteral("limit"));
    host.ShowMsgTip(QStringLiteral("notice"));
    PumpMain();
    EXPECT_EQ(modal, 0);  // no tip runs its own event loop inside the alarm handling
    ASSERT_EQ(open(QStringLiteral("limit")).size(), 1u);
    EXPECT_EQ(open(QStringLiteral("notice")).size(), 1u);

    // Once the operator closed it, the next such notice shows again.
    open(QStringLiteral("limit"))[0]->OkButton()->click();
    PumpMain();
    EXPECT_TRUE(open(QStringLiteral("limit")).empty());
    host.ShowMsgTip(QStringLiteral("limit"));
    PumpMain();
    EXPECT_EQ(open(QStringLiteral("limit")).size(), 1u);
}

TEST_F(KestovaDlgTest, AnAlarmOfATerminalTheFleetLacksOpensItsPageInTheJt808Host) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(model::alarmtype::kPlugin);
    record.SetDevIdno("NOT-IN-FLEET");
    // An id text longer than its field of the page: cut, with the field's NUL kept.
    record.SetText(model::alarm::kText1, model::alarm::kText1Size, std::string(45, 'T'));
    record.SetI32(model::alarm::kParam2, 42);
    record.SetText(model::alarm::kText2, model::alarm::kText2Size, "over speed");
    QStringList shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        auto* host = qobject_cast<CDlgDB*>(QApplication::activeModalWidget());
        if (host == nullptr) return;
        for (const char* name : {"rigmora808_page_device", "rigmora808_page_value", "rigmora808_page_text"}) {
            const auto* label = host->findChild<QLabel*>(QString::fromLatin1(name));
            shown << (label != nullptr ? label->text() : QStringLiteral("<none>"));
        }
        host->close();
    });
    poll.start(10);
    // The window receives a copy of the record's bytes and owns it from here on.
    dlg->OnVehicleAlarm(ALARM_KIND_EVENT, std::make_unique<AlarmCopy>(record.Bytes().begin(), record.Bytes().end()));
    testsupport::WaitUntil([&] {
        QCoreApplication::processEvents();
        return !shown.isEmpty();
    });
    // Of the 45 letters 39 are left: with the closing NUL they fill 40 bytes.
    EXPECT_EQ(shown, (QStringList{QString(39, u'T'), QStringLiteral("42"), QStringLiteral("over speed")}));
}

// A stream of such alarms: one host, refilled with the latest page, never a host per alarm; once the operator
// closed it, the next alarm opens one again.
TEST_F(KestovaDlgTest, PagesOfUnknownTerminalsShareOneHostShowingTheLatest) {
    // Looks afresh at every call and counts visible hosts, so a closed one that hasn't been
    // deleted yet isn't mistaken for an open one.
    const auto hosts = [] {
        std::vector<CDlgDB*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* host = qobject_cast<CDlgDB*>(w); host != nullptr && host->isVisible()) open.push_back(host);
        return open;
    };
    const auto pageText = [](CDlgDB* host) {
        const auto* label = host->findChild<QLabel*>(QStringLiteral("rigmora808_page_text"));
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    };
    // The alarms differ in their text alone, which is how the test tells which of them the host
    // shows.
    const auto deliver = [this](const char* text) {
        model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(model::alarmtype::kPlugin);
        record.SetDevIdno("NOT-IN-FLEET");
        record.SetText(model::alarm::kText2, model::alarm::kText2Size, text);
        dlg->OnVehicleAlarm(ALARM_KIND_EVENT,
                            std::make_unique<AlarmCopy>(record.Bytes().begin(), record.Bytes().end()));
    };
    // Counts the hosts open at once; several (each in a modal loop of its own) are closed so the loops end.
    size_t most = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto open = hosts();
        most = std::max(most, open.size());
        if (open.size() > 1)
            for (CDlgDB* host : open) host->close();
    });
    // The watch has to run before the first alarm: a host with a modal loop of its own would keep
    // deliver from returning, and nothing else would close it.
    watch.start(10);
    for (const char* text : {"first", "second", "third"}) deliver(text);
    PumpMain();
    // Pumping may take less than the timer's 10 ms, so the hosts are counted once more by hand.
    most = std::max(most, hosts().size());
    EXPECT_EQ(most, 1u);
    ASSERT_EQ(hosts().size(), 1u);
    EXPECT_EQ(pageText(hosts()[0]), QStringLiteral("third"));

    // A closed host must not swallow the next alarm: "fourth" has to open one again.
    hosts()[0]->close();
    deliver("fourth");
    PumpMain();
    ASSERT_EQ(hosts().size(), 1u);
    EXPECT_EQ(pageText(hosts()[0]), QStringLiteral("fourth"));
    hosts()[0]->close();
    watch.stop();
}

TEST_F(KestovaDlgTest, TheTreesVehicleInformationEntryOpensThePageOfTheVehiclesDevice) {
    shelltest::DeviceSpec device;
    // The device's id 420 differs from the vehicle's 42, so a page opened with the wrong one of
    // the two could not show "D420".
    device.id = 420;
    device.idno = "D420";
    const DevicePtr made = shelltest::MakeDevice(device);
    VehicleMap vehicles{{"BUS-42", shelltest::MakeVehicle(42, "BUS-42", 2, {made}, "Bus 42")}};
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    g_VehicleBaseMgr.Merge(vehicles, {});
    g_VMgrDevice.Merge({{420, made}});
    CDlgPaneDev* tree = dlg->GetPaneDev();
    // The fleet was merged after the window and its tree were made, so the tree is loaded again.
    // The wait that follows is needed because the item of vehicle 42 is looked up next and must
    // already be there.
    tree->ReloadTree();
    ASSERT_TRUE(shelltest::WaitTreeWhole(tree->GetTree()));
    // The menu command carries no vehicle; it works on the selected item, so the selection comes
    // first.
    tree->GetTree()->SelectItem(g_DevCtrlMgr.FindVehicleItem(tree->GetTree(), 42));
    EXPECT_TRUE(tree->OnMenuCommand(32903));
    ASSERT_NE(dlg->GetDevInfo(), nullptr);
    EXPECT_TRUE(dlg->GetDevInfo()->isVisible());
    EXPECT_EQ(dlg->GetDevInfo()->DeviceIdno(), "D420");
    dlg->GetDevInfo()->hide();
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
}

TEST_F(KestovaDlgTest, BottomStripButtonsFollowThePage) {
    CDlgBottom* bottom = dlg->GetDlgBottom();
    // The side button flips between 0 and 2 and between 1 and 3, and flipping twice leads back.
    // Page 4 maps to itself, so it has nothing to flip to.
    const int flips[][2] = {{0, 2}, {2, 0}, {1, 3}, {3, 1}, {4, 4}};
    for (const auto& flip : flips) EXPECT_EQ(CDlgBottom::SidePageFor(flip[0]), flip[1]);

    g_LayoutMgr.SetPage(1, 0);
    // The page was set in the layout manager directly, past the top tag, so the strip is told to
    // catch up before its button is clicked.
    bottom->RefreshButtons();
    QTest::mouseClick(bottom->Button(CDlgBottom::kIdSideButton), Qt::LeftButton);
    EXPECT_EQ(g_LayoutMgr.GetPage(), 3);
    EXPECT_EQ(bottom->TipOf(CDlgBottom::kIdSideButton), shelltest::English(19988));

    // The checks are relative to this starting state. If the pane was shown, the click hides it
    // and the button's tip becomes text 19991; if it was hidden, the tip becomes 19990.
    const bool shown = g_LayoutMgr.IsEventPaneShown();
    QTest::mouseClick(bottom->Button(CDlgBottom::kIdEventButton), Qt::LeftButton);
    EXPECT_NE(g_LayoutMgr.IsEventPaneShown(), shown);
    EXPECT_EQ(dlg->GetPaneEvent()->isVisible(), !shown);
    EXPECT_EQ(bottom->TipOf(CDlgBottom::kIdEventButton), shelltest::English(shown ? 19991 : 19990));
    dlg->OnToggleEventPane();

    dlg->GetTopTag()->SwitchPage(4, 0);
    // Page 4 has no side page to flip to, so its button is hidden instead of doing nothing.
    EXPECT_FALSE(bottom->Button(CDlgBottom::kIdSideButton)->isVisible());
    EXPECT_FALSE(bottom->Button(CDlgBottom::kIdUnused)->isVisible());
}

// Sends one mouse event straight to the widget, handled before the call returns. Positions are
// given on the screen and mapped to the widget at the moment of sending: during a drag the widget
// itself moves, so a local position worked out earlier would be off.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, target->mapFromGlobal(global), target->mapFromGlobal(global), global, button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(target, &event);
}

TEST_F(KestovaDlgTest, BottomStripDragsTheRestoredWindowWithTheLeftButtonAlone) {
    CDlgBottom* strip = dlg->GetDlgBottom();
    const QPoint start = strip->mapToGlobal(QPoint(600, 10));
    // Maximised: no drag.
    SendMouse(strip, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseMove, start + QPoint(30, -20), Qt::NoButton, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseButtonRelease, start + QPoint(30, -20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dlg->pos(), QPoint(0, 0));

    dlg->GetTopTag()->ToggleMaximize();
    const QPoint restored = dlg->pos();
    // Leaving the maximised state moves the strip, so the starting point is mapped anew.
    const QPoint from = strip->mapToGlobal(QPoint(600, 10));
    SendMouse(strip, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseMove, from + QPoint(5, 5), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dlg->pos(), restored);  // a key held with the button: no move
    SendMouse(strip, QEvent::MouseMove, from + QPoint(30, -20), Qt::NoButton, Qt::LeftButton);
    SendMouse(strip, QEvent::MouseButtonRelease, from + QPoint(40, -20), Qt::LeftButton, Qt::NoButton);
    // The release counts as the last step of the drag: the window ends at (40, -20), the release
    // point, not at the (30, -20) of the last move.
    EXPECT_EQ(dlg->pos(), restored + QPoint(40, -20));
    EXPECT_EQ(dlg->GetTopTag()->GetRestoreRect().topLeft(), restored);  // a drag keeps the restore rectangle
}

TEST_F(KestovaDlgTest, TheStatusStripShowsTheHandAndItsClickOpensTheStatistics) {
    CDlgRealBottom* strip = dlg->GetDlgBottom()->GetRealBottom();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->rect().center());
    // The statistics dialog is modal and would hold the test up. The helper closes it by its class
    // name and returns null if none came up, which is what fails here.
    EXPECT_FALSE(shelltest::CloseQueuedModal("CDlgDevCostsTotal").isNull());
}

// The strip's device count follows the devices' changes on its timers (a paint only draws it), as a count over every
// device gives it, and a logout clears it.
TEST_F(KestovaDlgTest, TheStatusStripsDeviceCountFollowsTheChanges) {
    CDlgRealBottom* strip = dlg->GetDlgBottom()->GetRealBottom();
    ASSERT_NE(strip, nullptr);
    shelltest::DeviceSpec spec;
    spec.id = 420;
    spec.idno = "D420";
    const DevicePtr first = shelltest::MakeDevice(spec);
    spec.id = 421;
    spec.idno = "D421";
    // The second device isn't its vehicle's main one; it has to be counted all the same.
    spec.main = false;
    const DevicePtr second = shelltest::MakeDevice(spec);
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    g_VehicleBaseMgr.Merge({{"BUS-42", shelltest::MakeVehicle(42, "BUS-42", 2, {first, second}, "Bus 42")}}, {});
    g_VMgrDevice.Merge({{420, first}, {421, second}});
    const QString label = shelltest::English(39064) + u':';
    // Checks the expected number against a direct count over the devices first, then waits until
    // the strip's text has caught up. A failure thus shows whether the count or the strip is
    // behind.
    const auto shows = [&](size_t devices) {
        EXPECT_EQ(g_VMgrDevice.CountDevices(0x11, 0x111, 0x100), devices);
        return testsupport::WaitUntil([&] {
            QCoreApplication::processEvents();
            // The colon before the number and the space after it close it in on both sides, so 1
            // is not found in a count of 10 or 21.
            return strip->MakeTexts().counts.contains(label + QString::number(devices) + u' ');
        });
    };
    EXPECT_TRUE(shows(0));
    // Setting this state on the device object is the whole change; nothing tells the strip, which
    // has to notice it on its own timer.
    g_VMgrDevice.FindDeviceById(420)->SetStatePair(0x100, 0);
    EXPECT_TRUE(shows(1));
    g_VMgrDevice.FindDeviceById(421)->SetStatePair(0x100, 0);
    g_VMgrDevice.FindDeviceById(421)->SetOnline(0);  // online or not, it counts
    EXPECT_TRUE(shows(2));
    g_VMgrDevice.FindDeviceById(420)->SetStatePair(0, 0);
    EXPECT_TRUE(shows(1));
    g_VehicleBaseMgr.Clear();
    g_VMgrDevice.Clear();
    EXPECT_TRUE(shows(0));
}

// Both strips (the bottom one and the information strip) show the one fleet counter: its slice runs once a second for
// both, not once for each. Idle, a refresh reads its clock once.
TEST_F(KestovaDlgTest, TheStripsRefreshTheFleetCounterOnceASecondBetweenThem) {
    ASSERT_NE(dlg->GetDlgBottom()->GetRealBottom(), nullptr);
    ASSERT_NE(dlg->GetRealBottom(), nullptr);
    // Holds one time for each reading of the clock. From the first to the sixth entry there are
    // five gaps; one may be the extra refresh, which leaves four of about a second. Four seconds
    // less 5 % are 3.8, and the limit of 3.5 leaves some room below that.
    std::vector<std::chrono::steady_clock::time_point> refreshes;
    g_FleetStatusCounter.SetClock([&refreshes] {
        refreshes.push_back(std::chrono::steady_clock::now());
        return refreshes.back();
    });
    // Six readings at one a second take about five seconds, so this wait is given a limit of its
    // own, 30 seconds.
    const auto until = [&](const std::function<bool()>& done) {
        return testsupport::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            std::chrono::seconds(30));
    };
    // The first count of the fleet reads the clock once per entry; from then on nothing changes.
    const bool counted = until([&] { return !refreshes.empty() && !g_FleetStatusCounter.IsCatchingUp(); }) &&
                         (refreshes.clear(), until([&] { return refreshes.size() >= 6; }));
    // The ordinary clock goes back in before the assertion, which may leave the test early: the
    // counter is global, and the recording clock writes to a vector that ends with this function.
    g_FleetStatusCounter.SetClock([] { return std::chrono::steady_clock::now(); });
    ASSERT_TRUE(counted);
    // A refresh a second, and at most one more when the visible strip asks for its counts: at least four
    // seconds' timeouts, each of which a coarse timer may fire up to 5 % early (two strips' own timers gave six
    // refreshes in two seconds).
    EXPECT_GE(refreshes[5] - refreshes[0], std::chrono::milliseconds(3500));
}

TEST_F(KestovaDlgTest, ToastsArePlainTextAndStack) {
    dlg->ShowPopupTip(QStringLiteral("<b>Vehicle</b>:A\r\nline two"),
                      QStringLiteral("A title much longer than its body"));
    dlg->ShowPopupTip(QStringLiteral("second"), QStringLiteral("t"));
    const QList<CPopupTip*> tips = CPopupTip::LiveTips();
    ASSERT_EQ(tips.size(), 2);
    // Markup stays as the characters typed, and "\r\n" becomes a single "\n". The 21 characters
    // compared are 16 of the first line, the line break and "line".
    EXPECT_EQ(tips[0]->Body().left(21), QStringLiteral("<b>Vehicle</b>:A\nline"));
    EXPECT_TRUE(tips[0]->Body().endsWith(u'\t'));
    // Screen coordinates grow downwards, so a bottom smaller than the other's top means that the
    // newer toast stands above the older one without touching it.
    EXPECT_LT(tips[1]->geometry().bottom(), tips[0]->geometry().top());
}

TEST(KestovaDlgFrame, TheFrameTableIsTheMainWindowsFromItsPanesToItsEnd) {
    shelltest::PrepareEnvironment();
    shelltest::ScopedServices services;
    shelltest::ScopedFolders folders;
    RecordingHost host;
    auto first = std::make_unique<CKestovaDlg>(&host);
    EXPECT_EQ(shell::FrameOwner(), nullptr);  // no panes yet
    // The window enters itself in the frame table here, not in its constructor, because the
    // entries need the panes that this step makes.
    ASSERT_TRUE(first->OnInitDialog());
    EXPECT_EQ(shell::FrameOwner(), first.get());
    first->SetUserName(QStringLiteral("ops"));
    first->SetLoginServer(QStringLiteral("10.1.2.3"), 6605);
    EXPECT_EQ(shell::FrameUserName(), QStringLiteral("ops"));
    EXPECT_EQ(shell::FrameLoginServer(), QStringLiteral("10.1.2.3"));
    shell::FramePopupTip(QStringLiteral("body"), QStringLiteral("title"));
    ASSERT_EQ(CPopupTip::LiveTips().size(), 1);
    EXPECT_EQ(CPopupTip::LiveTips()[0]->Body().left(4), QStringLiteral("body"));
    // The toast is removed now so that the last check of the test can expect none at all.
    for (CPopupTip* tip : CPopupTip::LiveTips()) delete tip;
    shell::FrameSetPreviewSoundOn(true);
    EXPECT_EQ(first->IsPreviewSoundOn(), 1);
    EXPECT_TRUE(shell::FrameIsPreviewSoundOn());

    // A later main window takes the table over; the first one's end leaves it alone.
    RecordingHost laterHost;
    auto later = std::make_unique<CKestovaDlg>(&laterHost);
    ASSERT_TRUE(later->OnInitDialog());
    later->SetLoginEvent(1);
    ASSERT_EQ(later->OnLoginAnswered(), 1);
    // The first window ends after the second has taken the table. It may clear the table only
    // while it is still the owner, or the second window would lose its entries.
    first.reset();
    EXPECT_EQ(shell::FrameOwner(), later.get());
    bool closed = false;
    QObject::connect(later.get(), &CKestovaDlg::closed, [&closed] { closed = true; });
    // The host hears of the restart during the call; the close follows through the event loop, so
    // it is checked after PumpMain.
    shell::FrameRestart();
    EXPECT_EQ(laterHost.calls.back(), "restart");
    PumpMain();
    EXPECT_TRUE(closed);

    later.reset();
    const shell::ShellFrame& empty = shell::GetShellFrame();
    // The last owner takes its function entries out along with its name. One left behind would
    // call into a window that no longer exists.
    EXPECT_FALSE(empty.owner || empty.popupTip || empty.restart || empty.soundVolume);
    EXPECT_EQ(shell::FrameOwner(), nullptr);
    // With the table empty, questions get a plain default, false or an empty text, and actions do
    // nothing, so callers need not ask first whether a main window exists.
    EXPECT_FALSE(shell::FrameIsFullScreen());
    EXPECT_FALSE(shell::FrameIsPreviewSoundOn());
    EXPECT_TRUE(shell::FrameUserName().isEmpty());
    shell::FrameRestart();  // nothing to restart or close: does nothing
    shell::FramePopupTip(QStringLiteral("nobody"), QString());
    EXPECT_TRUE(CPopupTip::LiveTips().isEmpty());
}

}  // namespace
