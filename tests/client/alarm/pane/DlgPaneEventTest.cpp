// The event pane's frame: its tabs by privilege and server version, the red captions of lists that got
// something while hidden, the export of the current tab's list, the height the operator can drag it to and the
// report plug-in's task lines.

#include <gtest/gtest.h>

#include <cstring>

#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "ShellTestSupport.h"
#include "TempDir.h"
#include "XlsxReadBack.h"
#include "common/FileChooser.h"
#include "common/ShellMessages.h"
#include "controls/ControlsEnv.h"
#include "controls/XListCtrl.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/QueryRecordStore.h"
#include "model/SvrVersion.h"
#include "alarm/AlarmHost.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "platform/WindowHooks.h"
#include "platform/ui/DlgItem.h"
#include "platform/ui/Window.h"

using shelltest::English;

namespace {

// The key is what tells the rows apart. The fixture loads no fleet, so D77 belongs to no known
// vehicle, which is why a command on such a row hands over vehicle id -1.
model::VehiAlarmRecord PaneAlarm(int16_t type, const char* key) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno("D77");
    record.SetText(model::alarm::kAlarmKey, model::alarm::kAlarmKeySize, key);
    return record;
}

// Fixture for a pane on a version-1 server. Start is a separate step, so that a test can first
// change what the pane reads while starting, such as the privileges.
class DlgPaneEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::PrepareEnvironment();
        g_SvrVersion.Set(1);
    }
    void TearDown() override {
        // The pane has no parent, so nothing else frees it. Deleting null does nothing, which
        // covers a test that ends before Start.
        delete pane;
        g_SvrVersion.Clear();
    }
    // SendMessage returns only when the pane has handled the message, so tabs and lists can be
    // used right after this call. The height of 240 is the base for the numbers in the drag test.
    void Start() {
        pane = new CDlgPaneEvent(nullptr);
        pane->resize(900, 240);
        SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);
    }

    CDlgPaneEvent* pane = nullptr;
};

TEST_F(DlgPaneEventTest, WithoutTheMapPrivilegeTheAlarmTabComesFirstAndExportsTheAlarmList) {
    CLayoutMgr::SetPrivilegeTest([](int privilege) { return privilege != 613; });
    Start();
    // The privilege test is shared by the whole process, so it is put back at once for the tests
    // that follow. The tabs were chosen during the start and do not change with it.
    CLayoutMgr::SetPrivilegeTest([](int) { return true; });
    const QTabWidget* tabs = pane->Tabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabMonitor), -1);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabAlarms), 0);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabEvents), 1);
    EXPECT_EQ(pane->TabIndex(CDlgPaneEvent::kTabSpecial), -1);  // not a version-2 server
    EXPECT_EQ(tabs->count(), 2);
    SendMessage(platform::ui::HwndOf(pane), WM_EVENTPANE_START, 0, 0);  // a second start changes nothing
    EXPECT_EQ(pane->Tabs(), tabs);
    EXPECT_EQ(tabs->count(), 2);

    pane->AddEventRecord(PaneAlarm(2, "A"));
    pane->AddEventRecord(PaneAlarm(38, "B"));
    ASSERT_EQ(pane->AlarmListCtrl()->GetItemCount(), 2);
    EXPECT_EQ(pane->AlarmListCtrl()->GetItemText(0, 0), QStringLiteral("D77"));
    EXPECT_EQ(pane->AlarmListCtrl()->GetItemStatus(0), 3);  // "Warning"

    testsupport::TempDir dir;
    const QString path = QString::fromStdString((dir / "alarms.xlsx").string());
    // Answers the question for a file name with the path above, as long as chooser is in scope.
    shell::ScopedFileChooser chooser([&](const shell::FileChoiceRequest&) { return path; });
    controls::SetMsgTipHook([](int, const QString&) { return 1; });
    pane->OnExport();
    // The export may still be running when OnExport returns, so the file is read, and the tip hook
    // removed, only after this wait.
    ASSERT_TRUE(testsupport::WaitForExports());
    controls::SetMsgTipHook(nullptr);
    const testsupport::XlsxSheet sheet = testsupport::ReadXlsxFirstSheet(path);
    ASSERT_TRUE(sheet.bRead);
    // The caption row and the two alarms.
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].value(0), English(20006));
    EXPECT_EQ(sheet.rows[0].value(3), English(27020));
    EXPECT_EQ(sheet.rows[1].value(0), QStringLiteral("D77"));
    EXPECT_EQ(sheet.rows[0].size(), 6);  // the key and status columns stay behind
}

TEST_F(DlgPaneEventTest, AListThatGetsRowsWhileHiddenShowsARedCaptionUntilSelected) {
    Start();
    QTabWidget* tabs = pane->Tabs();
    // Puts the alarm list out of sight; a row added to a list that is showing leaves its caption
    // normal, as the last step checks.
    tabs->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabEvents));
    pane->AddEventRecord(PaneAlarm(17, "online"));  // online and offline never mark the tab
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    pane->AddEventRecord(PaneAlarm(2, "A"));
    EXPECT_TRUE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    tabs->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabAlarms));
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
    pane->AddEventRecord(PaneAlarm(2, "B"));  // shown: stays normal
    EXPECT_FALSE(pane->IsTabMarked(CDlgPaneEvent::kTabAlarms));
}

TEST(DlgPaneEventSizingTest, OnlyTheTopEdgeChangesTheHeightWithinItsBounds) {
    const RECT last{0, 400, 800, 640};  // 800 x 240
    struct Case {
        int edge;
        RECT proposed;
        RECT expected;
    };
    // Edges are numbered as in WM_SIZING. The bottom stays at 640 and the height is held between
    // 180 and 500 by moving the top: 540 becomes 640 - 180 = 460, and 40 becomes 640 - 500 = 140.
    // The width stays 800, so the opposite side follows: -50 + 800 = 750 on the right, 950 - 800 =
    // 150 on the left.
    const Case cases[] = {
        {3, {0, 540, 800, 640}, {0, 460, 800, 640}},      // top to a height of 100: 180
        {3, {0, 40, 800, 640}, {0, 140, 800, 640}},       // top to a height of 600: 500
        {3, {0, 300, 800, 640}, {0, 300, 800, 640}},      // 340: taken
        {4, {-50, 300, 800, 640}, {-50, 300, 750, 640}},  // top-left: the width stays
        {6, {0, 400, 800, 900}, {0, 400, 800, 640}},      // bottom: the last height stays
        {2, {0, 400, 950, 640}, {150, 400, 950, 640}},    // right: the left edge follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        const RECT out = CDlgPaneEvent::SizingRect(c.edge, c.proposed, last);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
    }
}

}  // namespace

TEST_F(DlgPaneEventTest, ReportTaskLinesGoToTheEndOfTheEventListByState) {
    Start();
    model::QueryRecord task{};
    task[0] = 0x75;  // id 9077, little-endian
    task[1] = 0x23;
    const char name[] = "Line 5";
    // sizeof counts the closing zero, so the name is terminated inside the record.
    std::memcpy(task.data() + model::query::kName, name, sizeof name);
    // The event line takes the task's name from this store by its id, so the record has to be
    // there before the first call.
    g_QueryRecordStore.Add(task);
    CXListCtrl* list = pane->EventListCtrl();
    // The start may already have written lines, so the new ones are counted from here.
    const int before = list->GetItemCount();
    pane->AddReportTaskEvent(9077, -2);
    pane->AddReportTaskEvent(9077, 0);
    pane->AddReportTaskEvent(9077, 5);  // no text for this state: no line
    ASSERT_EQ(list->GetItemCount(), before + 2);
    const QString head = English(1000) + QStringLiteral("(Line 5) ");
    EXPECT_EQ(list->GetItemText(before, 1), head + English(82403));
    EXPECT_EQ(list->GetItemText(before + 1, 1), head + English(82400));
}

TEST_F(DlgPaneEventTest, DraggingTheTopEdgeAsksForAHeightWithinItsBounds) {
    Start();  // 240 high
    std::vector<int> heights;
    pane->SetOnHeightDragged([&](int height) { heights.push_back(height); });
    // Sends a left-button event with separate local and global heights, because the drag is
    // measured in global coordinates. As in Qt's own events, a move names no button of its own but
    // has the left one held, and a release no longer has it held.
    auto mouse = [&](QEvent::Type type, int y, int globalY) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(300, y), QPointF(300, globalY), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(pane, &event);
    };
    mouse(QEvent::MouseButtonPress, 40, 1040);  // below the edge: no drag
    mouse(QEvent::MouseMove, 40, 900);
    mouse(QEvent::MouseButtonRelease, 40, 900);
    EXPECT_TRUE(heights.empty());

    // Each height counts from this press at 1000 and a pane 240 high, not from the previous move:
    // 1140 gives 240 - 140 = 100, 640 gives 240 + 360 = 600, and 940 gives 240 + 60 = 300. The
    // first two are then brought to the bounds.
    mouse(QEvent::MouseButtonPress, 2, 1000);
    mouse(QEvent::MouseMove, 2, 1140);  // 100 high: 180
    mouse(QEvent::MouseMove, 2, 640);   // 600 high: 500
    mouse(QEvent::MouseMove, 2, 940);   // 300
    mouse(QEvent::MouseButtonRelease, 2, 940);
    // This move still has the left button held, but the release has ended the drag, so no fourth
    // height is reported.
    mouse(QEvent::MouseMove, 2, 700);
    EXPECT_EQ(heights, (std::vector<int>{180, 500, 300}));
}

TEST_F(DlgPaneEventTest, ButtonsAndCommandsHandTheSelectedAlarmOver) {
    Start();
    std::vector<std::string> windows;
    // The callbacks only write down what was asked for, so one list shows both the choice of
    // window and the order.
    shelltest::ScopedHost<AlarmHost, &GetAlarmHost, &SetAlarmHost> host([&](AlarmHost& h) {
        h.open808Window = [&](int kind, int vehicleId, const QString& alarmKey) {
            windows.push_back(QStringLiteral("808 %1 %2 %3").arg(kind).arg(vehicleId).arg(alarmKey).toStdString());
        };
        h.showSpeechWindow = [&] { windows.push_back("speech"); };
        h.addSpeechTargets = [&](int, int, int) { windows.push_back("speech target"); };
        h.showDispatchForOnlineVehicles = [&] { windows.push_back("dispatch"); };
    });
    pane->AddEventRecord(PaneAlarm(2, "K1"));
    // The commands act on the marked row, so a row has to be marked before the first of them.
    pane->AlarmListCtrl()->SetSelectionMark(0);
    pane->OnAlarmCommand(CAlarmList::kCmdHandle);
    pane->OnAlarmCommand(CAlarmList::kCmdSendText);
    {
        // Bit 11 is set for this block only; with it the same command asks for the dispatch window
        // instead of the speech window.
        ScopedClientBits dispatchWindow({1u << 11, 0});
        pane->OnAlarmCommand(CAlarmList::kCmdSendText);
    }
    // The alarm-handling window (kind 11) of an unknown vehicle; the text window without a target (no vehicle);
    // the dispatch window of the no-video build.
    EXPECT_EQ(windows, (std::vector<std::string>{"808 11 -1 K1", "speech", "dispatch"}));

    // The shield button opens the shield window.
    {
        // Has to exist before the click: the shield window is modal, and click does not return
        // until something closes it.
        shelltest::ModalCloser closer;
        qobject_cast<QPushButton*>(platform::ui::GetDlgItem(pane, CDlgPaneEvent::kIdShield))->click();
        EXPECT_TRUE(closer.WaitFor(1));
        EXPECT_EQ(closer.opened, QStringList{QStringLiteral("IDD_DLG_ALARM_SHIELD_SET")});
    }

    // The default variant's own commands act only with its bit.
    CXListCtrl* list = pane->AlarmListCtrl();
    // Column 4 is the text that command 19982 replaces, so its old value is kept to show that
    // nothing happened without the bit.
    const QString detail = list->GetItemText(0, 4);
    pane->OnAlarmCommand(19982);
    pane->OnAlarmCommand(33137);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 4), detail);
    ScopedClientBits variant({1u << 16, 0});
    pane->OnAlarmCommand(19982);
    EXPECT_EQ(list->GetItemText(0, 4), CLanguage::Text(19981));
    pane->OnAlarmCommand(33137);
    EXPECT_EQ(list->GetItemCount(), 0);
    // The deletion has to reach the rows behind the list as well as the list itself, or the two
    // would no longer match.
    EXPECT_EQ(pane->Alarms().Rows().Count(), 0);
}

TEST_F(DlgPaneEventTest, AMenuCommandActsOnTheRowItWasOpenedOnThoughAlarmsArriveMeanwhile) {
    Start();
    pane->show();
    pane->Tabs()->setCurrentIndex(pane->TabIndex(CDlgPaneEvent::kTabAlarms));
    pane->AddEventRecord(PaneAlarm(2, "K1"));
    pane->AddEventRecord(PaneAlarm(2, "K2"));  // on top of K1
    QCoreApplication::processEvents();         // the list takes its place in the tab
    CXListCtrl* list = pane->AlarmListCtrl();
    // The right-click below does not return while the menu is open, so the operator's next steps
    // are set up beforehand and run from the menu's own event loop. K3 goes on top and moves K1
    // from row 1 to row 2; a command that kept only the row number would delete K2.
    QTimer::singleShot(0, pane, [this] {
        pane->AddEventRecord(PaneAlarm(2, "K3"));  // arrives while the operator reads the menu
        QMenu* menu = pane->OpenAlarmMenu();
        ASSERT_NE(menu, nullptr);
        // The entry is found by the command number in its data, so the test does not depend on the
        // menu's texts.
        for (QAction* action : menu->actions())
            if (action->data().toInt() == CAlarmList::kCmdDelete)
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    });
    // K1's line, right-clicked.
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(list->columnViewportPosition(1) + 5, list->rowViewportPosition(1) + 5));
    std::vector<std::string> keys;
    for (const AlarmRow& row : pane->Alarms().Rows().Rows()) keys.emplace_back(row.record->AlarmKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"K3", "K2"}));
}

TEST_F(DlgPaneEventTest, TheDefaultVariantWritesOnlineChangesAsSystemEvents) {
    Start();
    // Set after the start, so the bit takes effect on records as they arrive.
    ScopedClientBits variant({1u << 16, 0});
    CXListCtrl* events = pane->EventListCtrl();
    const int before = events->GetItemCount();
    // 0 means that no alarm row was made; the change goes to the event list instead, as a line
    // that begins with the device number.
    EXPECT_EQ(pane->AddEventRecord(PaneAlarm(17, "on")), 0);
    EXPECT_EQ(pane->AlarmListCtrl()->GetItemCount(), 0);
    ASSERT_EQ(events->GetItemCount(), before + 1);
    EXPECT_TRUE(events->GetItemText(0, 1).startsWith(QStringLiteral("D77 ")))
        << events->GetItemText(0, 1).toStdString();
    EXPECT_NE(pane->AddEventRecord(PaneAlarm(2, "A")), 0);  // alarms still make rows
}
