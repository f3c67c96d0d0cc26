// The text, port-data, preset, dispatch and SMS windows over the fake library: opened as the device tree, the
// map and the event pane open them, their checks and tips, records, results posted back from the library's
// callbacks, and the Enter key.

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <functional>

#include "MessagingFixture.h"
#include "ShellTestSupport.h"
#include "ViewRows.h"
#include "command/messaging/DispatchRun.h"
#include "command/messaging/DlgCmdSend.h"
#include "command/messaging/DlgSendCMD.h"
#include "command/messaging/DlgSendSMS.h"
#include "command/messaging/DlgSetTTXText.h"
#include "command/messaging/MessagingWindows.h"
#include "controls/ControlsEnv.h"
#include "controls/CxTextButton.h"
#include "foundation/ConfigLumivoINI.h"

namespace {

using shelltest::English;

// The windows come from the messaging functions and are shared by all callers, so each test must
// leave none behind; those a test builds itself end with its scope.
class MessagingWindowsTest : public MessagingTest {
protected:
    // Tips are collected in place of a box that would wait for the operator, and IDOK is the
    // answer to each.
    void SetUp() override {
        MessagingTest::SetUp();
        controls::SetMsgTipHook([this](int, const QString& text) {
            tips << text;
            return IDOK;
        });
    }
    // The windows are destroyed while the hook and the fake library are still in place, since
    // closing down may use either. The hook captures this and has to be removed before the fixture
    // goes.
    void TearDown() override {
        messaging::DestroyMessagingWindows();
        controls::SetMsgTipHook(nullptr);
        MessagingTest::TearDown();
    }
    // Several passes, because an event handled in one pass may post another. It does not wait for
    // time to pass, which is enough here: results are posted on the test's own thread.
    static void Pump() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    static QStringList Column(const QAbstractItemView* table, int column) {
        QStringList texts;
        for (int r = 0; r < testsupport::Rows(table); ++r) texts << testsupport::Cell(table, r, column);
        return texts;
    }
    // The tick is the check state of column 0, the same cell that shows the name.
    static Qt::CheckState Tick(const QAbstractItemView* table, int row) {
        return static_cast<Qt::CheckState>(testsupport::CellData(table, row, 0, Qt::CheckStateRole).toInt());
    }
    // Writes through the model as an editing view does, so the change reaches the run's row
    // without any mouse or key event.
    static void SetTick(QAbstractItemView* table, int row, Qt::CheckState state) {
        table->model()->setData(table->model()->index(row, 0), state, Qt::CheckStateRole);
    }

    QStringList tips;
};

// The target lists of the text, dispatch and SMS windows show their runs' rows themselves, whatever number a
// dropped root brings: nothing is copied into the list, so a row the run changes is at once what the list shows.
TEST_F(MessagingWindowsTest, TargetListsShowTheRunsRowsWithoutACopy) {
    // giveTheRoot fills a window from the whole fleet and returns its list; renameFirst then
    // changes the run's first row behind the list's back.
    struct Case {
        const char* window;
        std::function<QAbstractItemView*()> giveTheRoot;
        std::function<void(const QString&)> renameFirst;
        QStringList names;
    };
    const Case cases[] = {
        {"text",
         [] {
             messaging::ShowSpeechWindow();
             // With 2 as the last argument the expected list has neither Truck 01 nor Van 03; the
             // dispatch list below, given the same root, does have Truck 01.
             messaging::AddSpeechTargets(1, 0, 2);
             return messaging::SpeechWindow().List();
         },
         [](const QString& name) { messaging::SpeechWindow().Targets().Rows()[0].name = name; },
         {"Bus 04", "Truck 02"}},
        {"dispatch",
         [] {
             messaging::DispatchWindow().AddTargets(1, 0);
             return messaging::DispatchWindow().List();
         },
         [](const QString& name) { messaging::DispatchWindow().Run().Rows()[0].name = name; },
         {"Bus 04", "Truck 01", "Truck 02"}},
        {"SMS",
         [] {
             // SMS does not ask for feature bit 3, so Van 03 is in this list only.
             messaging::SmsWindow().AddTargets(1, 0);
             return messaging::SmsWindow().List();
         },
         [](const QString& name) { messaging::SmsWindow().Run().Rows()[0].name = name; },
         {"Bus 04", "Truck 01", "Truck 02", "Van 03"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QAbstractItemView* list = c.giveTheRoot();
        EXPECT_EQ(Column(list, 0), c.names);
        c.renameFirst(QStringLiteral("Renamed"));
        // Read straight after the change, with no event handled in between: a list holding its own
        // copy would still show the old name.
        EXPECT_EQ(testsupport::Cell(list, 0, 0), QStringLiteral("Renamed"));
    }
}

TEST_F(MessagingWindowsTest, SpeechWindowChecksSendsAndRecordsResults) {
    messaging::ShowSpeechWindow();
    messaging::AddSpeechTargets(3, VehicleId("Truck 01"), 0);
    messaging::AddSpeechTargets(3, VehicleId("Truck 01"), 2);  // the same device again
    messaging::AddSpeechTargets(3, VehicleId("Van 03"), 0);    // no text feature
    CDlgCmdSend& window = messaging::SpeechWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), English(16076));
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Truck 01"}));

    // The refused cases are no text and one character over the limit; the %d of the second tip is
    // filled with that limit.
    const struct {
        QString text;
        QString tip;
    } refusals[] = {{QString(), English(39714)}, {QString(256, QLatin1Char('a')), English(39716).replace("%d", "255")}};
    for (const auto& r : refusals) {
        tips.clear();
        window.Input()->setPlainText(r.text);
        window.OnSend();
        EXPECT_EQ(tips, QStringList({r.tip}));
        // A refused text stays in the input so that the operator can correct it.
        EXPECT_EQ(window.Input()->toPlainText(), r.text);
    }
    EXPECT_TRUE(lib.requests.empty());

    tips.clear();
    // Exactly 255 characters is still allowed, and this send makes the first of the two requests.
    window.Input()->setPlainText(QString(255, QLatin1Char('a')));
    window.OnSend();
    window.Input()->setPlainText(QStringLiteral("hello"));
    window.OnSend();
    EXPECT_TRUE(tips.isEmpty());
    ASSERT_EQ(lib.requests.size(), 2u);
    EXPECT_EQ(lib.requests[1].idno, "D1");
    EXPECT_EQ(lib.requests[1].bytes, "hello");
    EXPECT_TRUE(window.Input()->toPlainText().isEmpty());
    // An entry is a time line with the text below it, so only its end can be compared; the time is
    // the real one.
    EXPECT_TRUE(window.Record()->toPlainText().endsWith("\nhello"));

    // The result comes back through the library's callback on the window's message.
    CmdResultMsg* msg = lib.MakeResult(2, "D1", "hello");
    // The callback only posts the result to the window, so the record does not change until the
    // events are handled.
    CSendMsg::OnSendMsgResult(msg, lib.requests[1].user);
    Pump();
    EXPECT_TRUE(window.Record()->toPlainText().endsWith("Truck 01:(hello)" + English(39717)));
    // The window gives the message back to the library once it has used it.
    EXPECT_EQ(lib.releasedMsgs.back(), msg);

    // Close empties the window and hides it; sending to an empty list asks for vehicles.
    static_cast<QDialog&>(window).reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.Record()->toPlainText().isEmpty());
    window.Input()->setPlainText(QStringLiteral("x"));
    window.OnSend();
    // The text was valid, so this tip is about the targets: closing emptied the list too.
    EXPECT_EQ(tips, QStringList({English(39715)}));
}

// The long limit does not follow from just any non-zero value: 1 gives 1024, while 0x80 keeps 255.
TEST_F(MessagingWindowsTest, SpeechTextLimitFollowsLongText) {
    struct Case {
        uint8_t longText;
        int limit;
    };
    for (const Case& c : {Case{0, 255}, Case{1, 1024}, Case{0x80, 255}}) {
        SetTextMode(1, c.longText);
        CDlgCmdSend window;
        window.SetSendType(SEND_KIND_TTS);
        // The cast makes a failure print a number; a uint8_t would be printed as a character.
        EXPECT_EQ(window.GetTextLimit(), c.limit) << int(c.longText);
    }
    CDlgCmdSend none;
    // A send type the window does not know leaves it without a sender, so Sender() may be null.
    none.SetSendType(0x11);
    EXPECT_EQ(none.Sender(), nullptr);
}

// The ticks are passed in by hand, so the half second is tested without waiting for it.
TEST_F(MessagingWindowsTest, EnterSendsOncePerHalfSecondAndNotWhilePortDataWaits) {
    messaging::ShowPortDataWindow();
    messaging::AddPortDataTargets(3, VehicleId("Truck 02"), 0);
    CDlgCmdSend& window = messaging::PortDataWindow();
    EXPECT_EQ(window.windowTitle(), English(16124));
    window.Input()->setPlainText(QStringLiteral("AT+1"));
    window.OnEnterKey(100000);
    // 200 after the first press and so within the half second; only one request results.
    window.OnEnterKey(100200);
    Pump();
    ASSERT_EQ(lib.requests.size(), 1u);
    EXPECT_EQ(lib.requests[0].call, "port");
    // Waiting for the result: Send is disabled and Enter does nothing.
    EXPECT_FALSE(window.SendButton()->isEnabled());
    window.Input()->setPlainText(QStringLiteral("AT+2"));
    // 900 or more after both earlier presses, so the debounce would let it through; the disabled
    // Send is what stops it.
    window.OnEnterKey(101000);
    Pump();
    EXPECT_EQ(lib.requests.size(), 1u);

    // Even a failed result, here 101, ends the wait: Send is enabled again and the handle given
    // back.
    CSendMsg::OnSendMsgResult(lib.MakeResult(101), lib.requests[0].user);
    Pump();
    EXPECT_TRUE(window.SendButton()->isEnabled());
    EXPECT_EQ(lib.releasedHandles.size(), 1u);
    // The refused press left AT+2 in the input, and this one sends it.
    window.OnEnterKey(102000);
    Pump();
    EXPECT_EQ(lib.requests.size(), 2u);
}

TEST_F(MessagingWindowsTest, PresetListAndMenuCommands) {
    shelltest::ScopedConfig config;
    // Five presets fill the list, so the first OnAdd below is refused with a tip and the editor is
    // not opened.
    for (int n = 0; n < 5; ++n) g_ConfigLumivoINI.SetTtsText(n, QStringLiteral("preset %1").arg(n));
    CDlgSetTTXText list;
    int edits = 0;
    // Replaces the editor box: it counts its calls and returns the new sentence; an empty optional
    // can be returned as well.
    list.editor = [&](const QString&) {
        ++edits;
        return std::optional<QString>(QStringLiteral("new"));
    };
    list.Create();
    EXPECT_EQ(testsupport::Rows(list.List()), 5);
    list.OnAdd();
    EXPECT_EQ(tips, QStringList({English(10037)}));
    EXPECT_EQ(edits, 0);

    list.List()->selectRow(4);
    list.OnDelete();
    EXPECT_EQ(testsupport::Rows(list.List()), 4);
    // With the last row deleted, the selection moves to the new last row instead of pointing past
    // the end.
    EXPECT_EQ(list.Presets().Selected(), 3);
    list.OnAdd();
    EXPECT_EQ(edits, 1);
    // The new preset takes the freed fifth place and is written to the configuration.
    EXPECT_EQ(g_ConfigLumivoINI.GetTtsText(4), QStringLiteral("new"));

    // A preset command puts the sentence into the input and sends it.
    messaging::AddSpeechTargets(3, VehicleId("Truck 02"), 0);
    // Commands count from 0, so first + 2 is the third preset, "preset 2"; deleting the fifth did
    // not move it.
    messaging::SpeechWindow().OnPresetCommand(CDlgCmdSend::kCmdTtsTextFirst + 2);
    ASSERT_EQ(lib.requests.size(), 1u);
    EXPECT_EQ(lib.requests[0].bytes, "preset 2");
}

// Covers a dispatch opened with given vehicles, from the position and the ticks to the result in
// the list.
TEST_F(MessagingWindowsTest, DispatchFromTheMapAndItsResults) {
    EXPECT_FALSE(messaging::IsDispatchWindowVisible());
    messaging::SetDispatchPosition(113930000, 22540000);
    messaging::ShowDispatchWithTargets({{VehicleId("Truck 01"), "Truck 01"}, {VehicleId("Bus 04"), "Bus 04"}});
    EXPECT_TRUE(messaging::IsDispatchWindowVisible());
    CDlgSendCMD& window = messaging::DispatchWindow();
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Truck 01", "Bus 04"}));
    // Unticked before the send, so Bus 04 gets no command and its status stays empty.
    SetTick(window.List(), 1, Qt::Unchecked);

    window.Input()->setPlainText(QString(256, QLatin1Char('d')));
    window.OnSend();
    EXPECT_EQ(tips, QStringList({English(39716).replace("%d", "255")}));
    window.Input()->setPlainText(QStringLiteral("Go to the depot"));
    window.OnSend();
    ASSERT_EQ(lib.requests.size(), 1u);
    EXPECT_EQ(lib.requests[0].idno, "D1");
    EXPECT_EQ(Column(window.List(), 1), QStringList({English(69513), ""}));
    // Send is disabled while a command waits for its result; the result below enables it again.
    EXPECT_FALSE(window.SendButton()->isEnabled());

    // The callback gets the user word of the recorded request, as the library would pass it, and
    // posts the result; the row changes during Pump.
    CDispatchRun::ResultCallback(lib.MakeResult(0), lib.requests[0].user);
    Pump();
    EXPECT_EQ(Column(window.List(), 1), QStringList({English(69514), ""}));
    EXPECT_TRUE(window.SendButton()->isEnabled());
    EXPECT_TRUE(window.Record()->toPlainText().endsWith("\nGo to the depot"));
}

// The operator's ticks in the dispatch list, by keyboard and by mouse, each turn one row over and stay: a tick
// by the space key survives the next click on another row, and reaches the send.
TEST_F(MessagingWindowsTest, DispatchTicksByKeyAndClickAllStay) {
    messaging::ShowDispatchWithTargets({{VehicleId("Truck 01"), "Truck 01"}, {VehicleId("Bus 04"), "Bus 04"}});
    CDlgSendCMD& window = messaging::DispatchWindow();
    QTableView* list = window.List();
    // Gives one character for each row, so "x-" means the first ticked and the second not.
    const auto ticks = [list] {
        QStringList out;
        for (int r = 0; r < testsupport::Rows(list); ++r) out << (Tick(list, r) == Qt::Checked ? "x" : "-");
        return out.join(QString());
    };
    // Where a click lands in the row's first cell: on its tick box, or on its name beside it.
    const auto at = [list](int row, bool onBox) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        if (!onBox) return QPoint(cell.right() - 4, cell.center().y());
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = cell;
        option.font = list->font();
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = testsupport::Cell(list, row, 0);
        option.checkState = Tick(list, row);
        return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    };
    // Vehicles handed over by ShowDispatchWithTargets start out ticked.
    ASSERT_EQ(ticks(), "xx");

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* ticks;
    };
    // Each step goes on from the ticks the one before left: xx, -x, --, -x, xx, -x. A click on the
    // name turns the tick over just as one on the box does, and exactly once; a double change
    // would leave the ticks as they were.
    const Step steps[] = {
        {"space on the first row",
         [&] {
             list->setFocus();
             list->setCurrentIndex(list->model()->index(0, 0));
             QTest::keyClick(list, Qt::Key_Space);
         },
         "-x"},
        {"click on the second row's name",
         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(1, false)); }, "--"},
        {"click on the second row's box", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(1, true)); },
         "-x"},
        {"space on the first row again",
         [&] {
             // The clicks moved the current cell to the second row, and the space key acts on the
             // current cell, so it is set back first.
             list->setCurrentIndex(list->model()->index(0, 0));
             QTest::keyClick(list, Qt::Key_Space);
         },
         "xx"},
        {"click on the first row's name",
         [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0, false)); }, "-x"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(ticks(), step.ticks) << step.what;
    }

    window.Input()->setPlainText(QStringLiteral("Go"));
    window.OnSend();
    ASSERT_EQ(lib.requests.size(), 1u);
    // After the last step only Bus 04 is ticked, so the single command goes to its device D4.
    EXPECT_EQ(lib.requests[0].idno, "D4");
}

TEST_F(MessagingWindowsTest, TreeDispatchTakesTheOnlineType2VehiclesWithIdsOfItsOwn) {
    // Truck 01 and Bus 04 (two such devices) carry online type-2 devices; Truck 02's is offline, Van 03's of type 1.
    platsim::CFleet fleet = Fleet();
    fleet.vehicles[0].devices[0].type = 2;
    fleet.vehicles[1].devices[0].type = 2;
    fleet.vehicles[3].devices[0].type = 2;
    // A second matching device on Bus 04 shows that the vehicle still gets one row and one
    // command.
    fleet.vehicles[3].devices.push_back({"D4B", 2, {}, 0, 0, kBit3});
    fleettest::LoadFleet(fleet);
    // D1B and D3 are online as well but keep their type, so being online alone does not bring a
    // vehicle in.
    for (const char* idno : {"D1", "D1B", "D3", "D4", "D4B"}) g_VMgrDevice.FindDeviceByIdno(idno)->SetOnline(1);
    g_VMgrDevice.FindDeviceByIdno("D2")->SetOnline(0);
    // The id is zero-terminated at the start of the record, so c_str() cuts the 308 bytes down to
    // it.
    const auto commandId = [this](size_t n) { return std::string(lib.requests[n].bytes.c_str()); };

    // An alarm's id handed to the hidden window is not what the tree's dispatch carries.
    messaging::SetDispatchCommandId(QStringLiteral("ALARM-1"), true);
    // Returns false when the window was not yet visible and is opened and filled by this call,
    // true when it already was.
    EXPECT_FALSE(messaging::ShowDispatchForOnlineVehicles());
    CDlgSendCMD& window = messaging::DispatchWindow();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Truck 01", "Bus 04"}));
    EXPECT_EQ(Tick(window.List(), 1), Qt::Checked);
    window.Input()->setPlainText(QStringLiteral("Report your position"));
    window.OnSend();
    ASSERT_EQ(lib.requests.size(), 2u);
    EXPECT_EQ(commandId(0).size(), 32u);
    // Two generated ids rather than ALARM-1: opening from the tree dropped the id given before.
    EXPECT_NE(commandId(0), commandId(1));

    // Shown, the window stays as the operator has it; an alarm's id given now goes with every command.
    SetTick(window.List(), 0, Qt::Unchecked);
    // Refilling the list here would tick the first row again.
    EXPECT_TRUE(messaging::ShowDispatchForOnlineVehicles());
    EXPECT_EQ(Tick(window.List(), 0), Qt::Unchecked);
    // Ticked again so that both vehicles are sent to, which brings the requests from 2 to 4.
    SetTick(window.List(), 0, Qt::Checked);
    messaging::SetDispatchCommandId(QStringLiteral("ALARM-1"), true);
    window.Input()->setPlainText(QStringLiteral("Go to the alarm"));
    window.OnSend();
    ASSERT_EQ(lib.requests.size(), 4u);
    EXPECT_EQ(commandId(2), "ALARM-1");
    EXPECT_EQ(commandId(3), "ALARM-1");
}

TEST_F(MessagingWindowsTest, SmsWindowSendsToEachVehicleOnce) {
    CDlgSendSMS& window = messaging::SmsWindow();
    window.AddTargets(2, 2);
    // Bus 04 already came in with company 2, so this adds no second row.
    window.AddTargets(3, VehicleId("Bus 04"));
    window.AddTargets(3, VehicleId("Truck 01"));
    window.show();
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Bus 04", "Truck 01"}));
    // The input is still empty, so nothing may reach the library.
    window.OnSend();
    EXPECT_TRUE(lib.requests.empty());
    window.Input()->setPlainText(QStringLiteral("Return to base"));
    window.OnSend();
    ASSERT_EQ(lib.requests.size(), 2u);
    // The SMS calls have no callback, so the status is set from their return code at once, without
    // handling events.
    EXPECT_EQ(Column(window.List(), 2), QStringList({English(69514), English(69514)}));
    // The text stays after sending, unlike in the speech window, which empties its input.
    EXPECT_EQ(window.Input()->toPlainText(), QStringLiteral("Return to base"));
    static_cast<QDialog&>(window).reject();
    EXPECT_FALSE(window.isVisible());
    // Closing only hides this window; its rows are kept, whereas the speech window drops its
    // targets.
    EXPECT_EQ(testsupport::Rows(window.List()), 2);
}

TEST_F(MessagingWindowsTest, MapVehicleGoesOnlyIntoAHiddenSmsWindow) {
    // Not made yet: the map opens nothing.
    EXPECT_FALSE(messaging::AddMapTargetToSmsWindow(VehicleId("Bus 04")));
    CDlgSendSMS& window = messaging::SmsWindow();
    window.AddTargets(3, VehicleId("Truck 01"));
    window.show();
    // Shown: left as the operator has it.
    EXPECT_FALSE(messaging::AddMapTargetToSmsWindow(VehicleId("Bus 04")));
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Truck 01"}));
    // Hidden: the vehicle is added once and the window shown again.
    window.hide();
    EXPECT_TRUE(messaging::AddMapTargetToSmsWindow(VehicleId("Bus 04")));
    EXPECT_TRUE(window.isVisible());
    window.hide();
    // The vehicle is already listed, yet the answer is still true and the window is shown; only
    // the row is not added again.
    EXPECT_TRUE(messaging::AddMapTargetToSmsWindow(VehicleId("Bus 04")));
    EXPECT_EQ(Column(window.List(), 0), QStringList({"Truck 01", "Bus 04"}));
}

TEST_F(MessagingWindowsTest, DeviceTextMessagesGoIntoTheFirstTextWindow) {
    // The window is made and shown for the first message; each message is a line under its time.
    messaging::ShowVehicleText(DeviceId("D1"), QStringLiteral("Arrived at depot"));
    CDlgCmdSend& window = messaging::SpeechWindow();
    EXPECT_TRUE(window.isVisible());
    window.hide();
    // A hidden window comes back; a device the registry no longer holds adds no line.
    EXPECT_FALSE(messaging::ShowVehicleText(-5, QStringLiteral("lost")));
    EXPECT_TRUE(window.isVisible());
    messaging::ShowVehicleText(DeviceId("D4"), QStringLiteral("Door open"));
    const QStringList lines = window.Record()->toPlainText().split(QLatin1Char('\n'));
    // Two messages make four lines, a time and a text each, so the lost one left nothing, not even
    // a time.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], "[Truck 01] Arrived at depot");
    EXPECT_EQ(lines[3], "[Bus 04] Door open");
    // The port-data window is of the same class but has its own record, which device messages do
    // not enter.
    EXPECT_TRUE(messaging::PortDataWindow().Record()->toPlainText().isEmpty());
}

}  // namespace
