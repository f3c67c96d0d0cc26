// Device commands end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo.
// The JT/T 808 plug-in reads Taxi 808's terminal and writes a changed province to it; a live cell's pan-tilt-zoom
// "up" reaches the device as start then stop; an SMS reboot reaches platsim with the device login in front.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// A text of the plug-in's English language file (a value keeps its blanks inside double quotes).
QString Text808(int id) {
    return LanguageFileText(QStringLiteral(ORVANE_SOURCE_DIR "/data/Setvane/106/english"), id);
}

}  // namespace

TEST(DeviceCommandsE2E, Jt808PluginReadsAndWritesTheTerminal) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    Child& platsim = run.platsim;

    // The tree's parameter configuration of the vehicle's kind-6 device opens the 808 plug-in on its device page
    // with the terminal's plate and colour.
    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu -1 Taxi 808"), [](const QString& a) {
        return a.split(u' ').contains(QStringLiteral("33159"));
    });
    ASSERT_TRUE(menu.split(u' ').contains(QStringLiteral("33159"))) << menu.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 33159")), "ok");
    const QString plate = QStringLiteral("widget dlg1000 1035");
    EXPECT_EQ(WidgetText(control.AskUntilMatch(plate, [](const QString& a) { return !WidgetText(a).isEmpty(); })),
              QStringLiteral("粤B80808"));
    EXPECT_EQ(WidgetText(control.Ask(QStringLiteral("widget dlg1000 1336"))), Text808(16701));  // colour 2
    EXPECT_EQ(WidgetText(control.Ask(QStringLiteral("widget dlg1000 1031"))), "44");

    // A changed province is set: the terminal holds it and the log shows the set's begin and end.
    ASSERT_EQ(control.Ask(QStringLiteral("type dlg1000 1031 31")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater dlg1000 1003")), "ok");
    EXPECT_EQ(AskPlatsim(platsim, QStringLiteral("jt808 81"), QStringLiteral("ok 001F")), "ok 001F");
    const QString setEnd = Text808(14001) + Text808(12050) + Text808(15001);
    const QString log = control.AskUntilMatch(QStringLiteral("widget dlg1000 1009"),
                                              [&](const QString& a) { return a.contains(setEnd); });
    EXPECT_TRUE(log.contains(Text808(14001) + Text808(12050) + QStringLiteral("......"))) << log.toStdString();
    EXPECT_TRUE(log.contains(setEnd)) << log.toStdString();

    // The server page shows the stored APN.
    ASSERT_EQ(control.Ask(QStringLiteral("click dlg1001 1005")), "ok");
    EXPECT_EQ(WidgetText(control.AskUntilMatch(QStringLiteral("widget dlg1000 1163"),
                                               [](const QString& a) { return !WidgetText(a).isEmpty(); })),
              "cmnet");
}

TEST(DeviceCommandsE2E, PtzOfALiveCellAndSmsRebootReachTheDevice) {
    const QString device = FirstDeviceOf(QStringLiteral("Bus 101"));
    ASSERT_FALSE(device.isEmpty());
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    Child& platsim = run.platsim;

    // Channel 1 of Bus 101 plays in the first cell; the pan-tilt-zoom tab's "up" held and let go.
    ASSERT_TRUE(PlayFirstChannelInACell(control, QStringLiteral("Bus 101")));
    const QString cell = control.AskUntilMatch(QStringLiteral("preview cell 0"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("frames")).toInt() > 0;
    });
    ASSERT_GT(AnswerField(cell, QStringLiteral("frames")).toInt(), 0) << cell.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("ptz 1082 press")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("ptz 1082 release")), "ok");
    const QString ptz = AskPlatsim(platsim, QStringLiteral("ptz ") + device, QStringLiteral(" 19:"));
    const QStringList commands = ptz.split(u' ').mid(1);
    ASSERT_EQ(commands.size(), 2) << ptz.toStdString();
    EXPECT_TRUE(commands[0].startsWith(QStringLiteral("2:0:"))) << ptz.toStdString();
    EXPECT_TRUE(commands[1].startsWith(QStringLiteral("19:0:"))) << ptz.toStdString();

    // SMS reboot on Bus 101: the device login asked first, then the command text goes to its SIM card.
    ASSERT_TRUE(control.Ask(QStringLiteral("treemenu -1 Bus 101")).startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32917")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEV_USER_INFO")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_USER_INFO 1012 adm")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_USER_INFO 1013 123456")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEV_USER_INFO 1")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEV_SEND_MESSAGE")));
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("windows"),
                                   [](const QString& a) { return !a.contains(QLatin1String("IDD_DLG_DEV_USER_INFO")); })
                    .contains(QLatin1String("IDD_DLG_DEV_SEND_MESSAGE")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_SEND_MESSAGE 1000 5")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_SEND_MESSAGE 1001 10")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEV_SEND_MESSAGE 1")), "ok");
    // platsim lists texts with their commas as "_".
    const QString expected = QStringLiteral("smsEx,%1,*adm_123456_0_110_REBOOT:5_10").arg(device);
    EXPECT_TRUE(AskPlatsim(platsim, QStringLiteral("texts"), expected).contains(expected));
}
