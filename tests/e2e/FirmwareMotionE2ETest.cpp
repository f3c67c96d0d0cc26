// Firmware and motion areas end to end: the real platsim with its demo fleet and the real tarnvik logged in as
// demo. The device tree's upgrade command lists two vehicles' devices, an upgrade file is chosen and Upgrade
// uploads it once and upgrades both devices to 100 %; a motion area dragged over a channel's snapshot is saved
// to the device and a reopened window reads it back.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// The tree's context menu of the item offers the command, which is then chosen.
void RunTreeCommand(Control& control, const QString& item, const QString& command) {
    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu ") + item,
                                               [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); });
    ASSERT_TRUE(menu.split(u' ').contains(command)) << menu.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand ") + command), "ok");
}

}  // namespace

TEST(FirmwareMotionE2E, FirmwareReachesTwoDevicesWithProgressToTheEnd) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;

    for (const char* vehicle : {"Bus 101", "Bus 104"})
        RunTreeCommand(control, QStringLiteral("-1 ") + vehicle, QStringLiteral("32908"));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_EQUIPMENT_PROMOTE")));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("firmware state"), QStringLiteral("|Bus 104:")));

    const QString file = run.place.root + QStringLiteral("/X_V2.1.0_0405.bin");
    QFile upgrade(file);
    ASSERT_TRUE(upgrade.open(QIODevice::WriteOnly));
    upgrade.write(QByteArray(64 * 1024, '\x5a'));
    upgrade.close();
    ASSERT_EQ(control.Ask(QStringLiteral("firmware file ") + file), "ok");
    EXPECT_EQ(WidgetText(control.Ask(QStringLiteral("widget IDD_DLG_EQUIPMENT_PROMOTE 1000"))), file);
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_EQUIPMENT_PROMOTE 1014")), "ok");

    const QString state = control.AskUntilMatch(QStringLiteral("firmware state"), [](const QString& a) {
        return a.startsWith(QStringLiteral("ok running=0 ")) && a.count(QStringLiteral(":SUCCESS")) == 2;
    });
    const QStringList rows = state.section(QStringLiteral("rows="), 1).split(u'|');
    ASSERT_EQ(rows.size(), 2) << state.toStdString();
    for (const QString& row : rows) {
        const QStringList cells = row.split(u':');
        ASSERT_EQ(cells.size(), 4) << row.toStdString();
        EXPECT_EQ(cells[1], "100%") << row.toStdString();
        EXPECT_EQ(cells[3], "SUCCESS") << row.toStdString();
    }
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("Every device in the list")));
    const QString transfers =
        AskPlatsim(run.platsim, QStringLiteral("transfers"), QStringLiteral("upgrades=D20001,D30003"));
    EXPECT_TRUE(transfers.contains(QStringLiteral("ok uploads=1 "))) << transfers.toStdString();
    EXPECT_TRUE(transfers.endsWith(QStringLiteral("upgrades=D20001,D30003"))) << transfers.toStdString();
}

TEST(FirmwareMotionE2E, MotionAreaIsSavedAndReadBack) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    const auto editing = [](const QString& a) { return a.startsWith(QStringLiteral("ok editing=1 ")); };

    // Channel 2 of Bus 101: the block of columns 1-3 and rows 2-4 over the snapshot.
    RunTreeCommand(control, QStringLiteral("1 Bus 101"), QStringLiteral("32935"));
    const QString opened = control.AskUntilMatch(QStringLiteral("motion state"), editing, 30000);
    ASSERT_TRUE(editing(opened)) << opened.toStdString();
    const QStringList before = AnswerField(opened, QStringLiteral("rows")).split(u',');
    ASSERT_EQ(before.size(), 9) << opened.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("motion drag 1 2 3 4")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_CHN_MOTION_DETECT 1")), "ok");
    const QString saved = control.AskUntilMatch(QStringLiteral("motion state"), [](const QString& a) {
        return a.contains(QStringLiteral(" saving=0 ")) &&
               a.contains(QStringLiteral("status=The settings were saved."));
    });
    ASSERT_TRUE(saved.contains(QStringLiteral(" saving=0 "))) << saved.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_CHN_MOTION_DETECT 2")), "ok");
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("windows"),
                                   [](const QString& a) { return !a.contains(QLatin1String("MOTION_DETECT")); })
                    .startsWith(QStringLiteral("ok")));

    // A new window over a fresh snapshot shows what the device now holds.
    RunTreeCommand(control, QStringLiteral("1 Bus 101"), QStringLiteral("32935"));
    const QString reopened = control.AskUntilMatch(QStringLiteral("motion state"), editing, 30000);
    ASSERT_TRUE(editing(reopened)) << reopened.toStdString();
    const QStringList expected{before[0],
                               QStringLiteral("0"),
                               QStringLiteral("380"),
                               QStringLiteral("380"),
                               QStringLiteral("380"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               QStringLiteral("0"),
                               before[8]};
    EXPECT_EQ(AnswerField(reopened, QStringLiteral("rows")).split(u','), expected) << reopened.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_CHN_MOTION_DETECT 2")), "ok");
}
