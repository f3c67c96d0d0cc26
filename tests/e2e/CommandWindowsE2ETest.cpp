// Command windows end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo.
// A JT/T 808 item of the tree opens the set-up host with the library's form for the vehicle; the service-state
// command reaches the platform and says so; the flow statistics list the online devices the platform answers
// for and their export reads back the same, or under a file-size limit is told as a full disk with the program
// living on; the state statistics show the platform's failed disk, an offline vehicle and its fee states, and from
// the tree's root the vehicle that went silent days ago. In the build without video, the tree's text message entries
// open the dispatch window by the operator's mouse, with the online type-2 devices' vehicles, and its commands reach
// their devices.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// A text of the program's English language file.
QString English(int id) {
    return LanguageFileText(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"), id);
}

// Opens the tree item's context menu by a right click and chooses the entry by a left click on it; false when
// the menu did not open or lacks the entry (its entries' ids in *menu).
bool ChooseInTreeMenu(Control& control, const QString& target, int entry, QString* menu) {
    const std::vector<MenuEntry> entries = OpenTreeMenu(control, QStringLiteral("-1 ") + target);
    menu->clear();
    for (const MenuEntry& shown : entries) *menu += QString::number(shown.id) + u' ';
    return ChooseEntry(control, entries, entry);
}

// A file-size limit below the smallest workbook.
constexpr rlim_t kFileSizeLimit = 4096;

// What became of the program: still running, or how it ended.
std::string Fate(QProcess& program) {
    if (!program.waitForFinished(1000)) return "running";
    return program.exitStatus() == QProcess::CrashExit ? "killed" : "ended " + std::to_string(program.exitCode());
}

QString Menu(Control& control, const QString& target) {
    return control.AskUntilMatch(QStringLiteral("treemenu -1 ") + target,
                                 [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); });
}

}  // namespace

TEST(CommandWindowsE2E, AJt808ItemOpensTheSetUpHostWithTheLibrarysFormForTheVehicle) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    Child& tarnvik = run.tarnvik;

    const QString menu = Menu(control, QStringLiteral("Taxi 808"));
    ASSERT_TRUE(menu.split(u' ').contains(QStringLiteral("33048"))) << menu.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33048")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DB")));
    // The form reads the vehicle through the fleet registry the host handed over (label ids 2 and 3).
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_DB 2"), QStringLiteral("text=Taxi 808")));
    EXPECT_TRUE(control.Ask(QStringLiteral("widget IDD_DLG_DB 3")).contains(QStringLiteral("text=D3")));

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}

TEST(CommandWindowsE2E, ServiceStateAndStatisticsShowWhatThePlatformReports) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    Child& tarnvik = run.tarnvik;
    const Home& place = run.place;

    // In service: 6/68 answered by 6/69.
    // The menu offers it with client bit 13 only; the command acts on the selected vehicle either way.
    ASSERT_TRUE(Menu(control, QStringLiteral("Bus 101")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33032")), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("The operation succeeded.")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");

    // The whole fleet from the tree's root (the menu offers the flow statistics with the server's flow switch).
    ASSERT_TRUE(Menu(control, QStringLiteral("root")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32949")), "ok");
    const QString flow = control.AskUntilMatch(QStringLiteral("statistics flow"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok ")) && a.contains(QStringLiteral("Truck 01,"));
    });
    EXPECT_TRUE(flow.contains(QStringLiteral("Bus 102,"))) << flow.toStdString();
    EXPECT_FALSE(flow.contains(QStringLiteral("Bus 103,"))) << "offline: " << flow.toStdString();
    // The export read back by a spreadsheet library of its own: the titles, then the list's rows in order.
    const QString workbook = place.root + QStringLiteral("/flow.xlsx");
    ASSERT_EQ(control.Ask(QStringLiteral("statistics export ") + workbook), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("tips"), workbook));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");
    const QString listed = control.Ask(QStringLiteral("statistics flow"));
    const QString rows = listed.section(u' ', 2);
    const QString read = WorkbookRows(workbook);
    EXPECT_TRUE(read.endsWith(u'|' + rows)) << read.toStdString() << "\n" << rows.toStdString();
    EXPECT_EQ(read.count(u'|'), listed.section(u' ', 1, 1).toInt()) << read.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("command IDD_DLG_DEV_3G_FLOW_STATISTIC 0x10 0 0")), "ok");  // WM_CLOSE
    ASSERT_TRUE(control
                    .AskUntilMatch(
                        QStringLiteral("windows"),
                        [](const QString& a) { return !a.contains(QStringLiteral("IDD_DLG_DEV_3G_FLOW_STATISTIC")); })
                    .startsWith(QStringLiteral("ok")));

    // The state statistics of one vehicle: its page of the platform's status (the window closed after each).
    const auto statePage = [&control](const QString& vehicle, int page) {
        if (!Menu(control, vehicle).startsWith(QStringLiteral("ok "))) return QStringLiteral("no menu");
        control.Ask(QStringLiteral("treecommand 33004"));
        if (!control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEV_COSTS_TOTAL")))
            return QStringLiteral("no window");
        const QString rows = control.Ask(QStringLiteral("statistics %1").arg(page));
        control.Ask(QStringLiteral("command IDD_DLG_DEV_COSTS_TOTAL 0x10 0 0"));  // WM_CLOSE
        control.AskUntilMatch(QStringLiteral("windows"),
                              [](const QString& a) { return !a.contains(QStringLiteral("IDD_DLG_DEV_COSTS_TOTAL")); });
        return rows;
    };
    const QString storage = statePage(QStringLiteral("Bus 106"), 0);
    EXPECT_TRUE(storage.startsWith(QStringLiteral("ok 1 Bus 106,"))) << storage.toStdString();
    const QString offline = statePage(QStringLiteral("Bus 103"), 1);
    EXPECT_TRUE(offline.startsWith(QStringLiteral("ok 1 Bus 103,"))) << offline.toStdString();
    // The platform's fee states: overdue by 12 days and expiring in 5.
    const QString overdue = statePage(QStringLiteral("Bus 105"), 3);
    EXPECT_TRUE(overdue.startsWith(QStringLiteral("ok 1 Bus 105,"))) << overdue.toStdString();
    EXPECT_TRUE(overdue.contains(QStringLiteral("12"))) << overdue.toStdString();
    const QString expiring = statePage(QStringLiteral("Courier 21"), 3);
    EXPECT_TRUE(expiring.startsWith(QStringLiteral("ok 1 Courier 21,"))) << expiring.toStdString();
    // From the tree's root the whole fleet: the lost page lists the vehicle silent for 4 days, 2 h and 5 min with
    // its last fix time and position (name, group, time, age, address).
    const QString lost = statePage(QStringLiteral("root"), 2);
    ASSERT_TRUE(lost.startsWith(QStringLiteral("ok "))) << lost.toStdString();
    const QStringList lostRows = lost.section(u' ', 2).split(u'|');
    const auto silent = std::find_if(lostRows.begin(), lostRows.end(), [](const QString& row) {
        return row.contains(QRegularExpression(QStringLiteral(",4 days 02:\\d\\d:\\d\\d,")));
    });
    ASSERT_NE(silent, lostRows.end()) << lost.toStdString();
    const QStringList cells = silent->split(u',');
    EXPECT_FALSE(cells.value(2).isEmpty()) << silent->toStdString();
    EXPECT_FALSE(cells.value(4).isEmpty()) << silent->toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}

// Started from a shell under a file-size limit (`ulimit -f`), the program lives through every write the limit
// stops: the map's tile cache and the server's logo as it logs in, which it does without them, and an export of the
// flow statistics, which is told as a full disk, in the program's words, with nothing left in the folder. It answers
// on and quits as ever.
TEST(CommandWindowsE2E, AnExportPastAFileSizeLimitIsToldAndTheProgramLivesOn) {
    DemoRun run;
    run.place.fileSizeLimit = kFileSizeLimit;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString() << "; tarnvik " << Fate(run.tarnvik.process);
    Control& control = run.control;
    Child& tarnvik = run.tarnvik;

    ASSERT_TRUE(Menu(control, QStringLiteral("root")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32949")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("statistics flow"), QStringLiteral("Truck 01,")));
    const QString folder = run.place.root + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString workbook = folder + QStringLiteral("/flow.xlsx");
    ASSERT_EQ(control.Ask(QStringLiteral("statistics export ") + workbook), "ok");
    const QString tips = control.AskUntilMatch(QStringLiteral("tips"), [](const QString& a) {
        return a.contains(English(35058)) || a.contains(English(35053));
    });
    ASSERT_TRUE(tips.contains(English(35058))) << tips.toStdString() << "; tarnvik " << Fate(tarnvik.process);
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(tarnvik.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tarnvik.process.exitCode(), 0);
}

// The build without video (client bit 11): the tree's text message entry (root 32898, a JT/T 808 vehicle's 33122)
// opens the dispatch window with the vehicle of every online device of type 2, all ticked; its text reaches each
// vehicle's main device and every row shows the device's answer.
TEST(CommandWindowsE2E, TheTreesTextEntryOpensTheDispatchWindowWithTheOnlineType2Vehicles) {
    DemoRun run;
    run.place.program = run.place.root + QStringLiteral("/program");
    ASSERT_TRUE(MakeProgramFolder(run.place.program, {QStringLiteral("Versions.ini")}));
    {
        QFile versions(run.place.program + QStringLiteral("/Versions.ini"));
        ASSERT_TRUE(versions.open(QIODevice::WriteOnly | QIODevice::Truncate));
        versions.write("[VERSIONS]\nClient=2048\n\n[VERSIONS_SUB]\nClient=0\n");
    }
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    const QString window = QStringLiteral("IDD_DLG_SEND_CMD");
    const QStringList targets = {QStringLiteral("Bus 101"), QStringLiteral("Courier 21"), QStringLiteral("Courier 23"),
                                 QStringLiteral("津B·20001")};
    const auto rows = [&] { return control.Ask(QStringLiteral("rows ") + window + QStringLiteral(" 1104")); };

    QString menu;
    ASSERT_TRUE(ChooseInTreeMenu(control, QStringLiteral("root"), 32898, &menu)) << menu.toStdString();
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), window));
    const QString listed = rows();
    EXPECT_TRUE(listed.startsWith(QStringLiteral("ok 4 "))) << listed.toStdString();
    for (const QString& vehicle : targets) EXPECT_TRUE(listed.contains(vehicle + u',')) << vehicle.toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("Courier 22,"))) << "offline";

    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_SEND_CMD 1000 Report your position")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 1")), "ok");
    for (const QString& vehicle : targets) {
        const QString sent =
            QStringLiteral("dispatch,") + FirstDeviceOf(vehicle) + QStringLiteral(",Report_your_position");
        EXPECT_TRUE(AskPlatsim(run.platsim, QStringLiteral("texts"), sent).contains(sent)) << vehicle.toStdString();
    }
    const QString answered = control.AskUntilMatch(QStringLiteral("rows ") + window + QStringLiteral(" 1104"),
                                                   [](const QString& a) { return a.count(English(69514)) == 4; });
    EXPECT_EQ(answered.count(English(69514)), 4) << answered.toStdString();

    // Closed, the window opens again from a JT/T 808 vehicle's own text message entry, with the same vehicles.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");
    ASSERT_TRUE(control.AskUntilMatch(QStringLiteral("windows"), [&](const QString& a) { return !a.contains(window); })
                    .startsWith(QStringLiteral("ok")));
    ASSERT_TRUE(ChooseInTreeMenu(control, QStringLiteral("Taxi 808"), 33122, &menu)) << menu.toStdString();
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), window));
    EXPECT_TRUE(rows().startsWith(QStringLiteral("ok 4 "))) << rows().toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0);
}
