// The parameter window end to end: the real platsim with its demo fleet and the real tarnvik logged in as demo,
// run from a program folder of its own that holds stand-in configuration plug-ins (tests/plugins/ParamFormProbe.cpp)
// under the keys of demo devices: the on-line form for key 0 (Courier 21) and the file form for key 100 (the
// devices of kind 0: the buses and trucks). platsim's control lines script the devices' answers.

#include <QFile>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

constexpr int kCmdParameters = 32915;
const QString kWindow = QStringLiteral("IDD_DLG_PARAMER_CONF");

// A text of the program's English language file.
QString English(int id) {
    return LanguageFileText(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"), id);
}

QString Hex(const char* text) {
    return QString::fromLatin1(QByteArray(text).toHex().toUpper());
}

// The demo run from a program folder with the stand-in plug-ins under the keys 0 and 100.
QString StartWithPlugins(DemoRun& run) {
    run.place.program = run.place.root + QStringLiteral("/program");
    if (!MakeProgramFolder(run.place.program)) return QStringLiteral("no program folder");
    const std::pair<const char*, const char*> plugins[] = {{"param_form_online", "tunora_common"},
                                                           {"param_form_file", "tunora_100"}};
    for (const auto& [fixture, name] : plugins) {
        const QString target = run.place.program + u'/' + QLatin1String(name) + QStringLiteral(".so");
        QFile::remove(target);
        if (!QFile::copy(kBin + QStringLiteral("/testplugins/") + QLatin1String(fixture) + QStringLiteral(".so"),
                         target))
            return QStringLiteral("no plug-in ") + QLatin1String(fixture);
    }
    return run.Start();
}

// Opens the parameter window of the vehicle's device from the tree; false when the menu lacks it.
bool OpenParameters(Control& control, const QString& vehicle) {
    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu -1 ") + vehicle, [](const QString& a) {
        return a.split(u' ').contains(QString::number(kCmdParameters));
    });
    if (!menu.split(u' ').contains(QString::number(kCmdParameters))) return false;
    return control.Ask(QStringLiteral("treecommand %1").arg(kCmdParameters)) == QLatin1String("ok") &&
           control.AskUntilContains(QStringLiteral("windows"), kWindow);
}

bool WindowGone(Control& control, const QString& window) {
    return !control
                .AskUntilMatch(QStringLiteral("windows"),
                               [&window](const QString& a) { return !a.split(u' ').contains(window); })
                .split(u' ')
                .contains(window);
}

// Waits until the message tips shown so far hold text the given number of times, then closes the tip.
bool ConfirmTip(Control& control, const QString& text, int times = 1) {
    return control.AskUntilMatch(QStringLiteral("tips"), [&](const QString& a) { return a.count(text) >= times; })
                   .count(text) >= times &&
           control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP")) &&
           control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")) == QLatin1String("ok");
}

}  // namespace

TEST(ParamWindowE2E, AnOnlineRequestOfThePluginShowsTheDevicesReply) {
    const QString device = FirstDeviceOf(QStringLiteral("Courier 21"));
    ASSERT_FALSE(device.isEmpty());
    DemoRun run;
    const QString failure = StartWithPlugins(run);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;

    ASSERT_EQ(
        AskPlatsim(run.platsim, QStringLiteral("paramreply %1 text from-the-device").arg(device), QStringLiteral("ok")),
        "ok");
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Courier 21")));
    const QString answer = QStringLiteral("widget %1 1003").arg(kWindow);
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("widget %1 1002").arg(kWindow), QStringLiteral("text=Send")));
    // The request blocks the window until the device answers: clicked from the event loop.
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 1001 ping").arg(kWindow)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1002").arg(kWindow)), "ok");
    EXPECT_EQ(WidgetText(control.AskUntilMatch(answer, [](const QString& a) { return !WidgetText(a).isEmpty(); })),
              "1 15 from-the-device");

    // A reply longer than the record can hold is a failed request, nothing of it copied.
    ASSERT_EQ(AskPlatsim(run.platsim, QStringLiteral("paramreply %1 length 5000").arg(device), QStringLiteral("ok")),
              "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1002").arg(kWindow)), "ok");
    EXPECT_TRUE(ConfirmTip(control, English(10525)));
    EXPECT_EQ(
        WidgetText(control.AskUntilMatch(answer, [](const QString& a) { return a.endsWith(QLatin1String("=0 0")); })),
        "0 0");

    // A device that stays silent: the request gives up after its time limit and says so; the next one gets its own
    // answer.
    ASSERT_EQ(AskPlatsim(run.platsim, QStringLiteral("paramreply %1 silent").arg(device), QStringLiteral("ok")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1002").arg(kWindow)), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("tips"), English(10525) + English(10534), 30000));
    EXPECT_TRUE(ConfirmTip(control, English(10525) + English(10534)));
    ASSERT_EQ(AskPlatsim(run.platsim, QStringLiteral("paramreply %1 off").arg(device), QStringLiteral("ok")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 1001 again").arg(kWindow)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1002").arg(kWindow)), "ok");
    EXPECT_EQ(
        WidgetText(control.AskUntilMatch(answer, [](const QString& a) { return !a.endsWith(QLatin1String("=0 0")); })),
        "1 5 again");

    ASSERT_EQ(control.Ask(QStringLiteral("command %1 0x10 0 0").arg(kWindow)), "ok");  // WM_CLOSE
    EXPECT_TRUE(WindowGone(control, kWindow));
}

TEST(ParamWindowE2E, FileModeConfiguresTheDeviceThenTwoMoreVehicles) {
    const QString bus102 = FirstDeviceOf(QStringLiteral("Bus 102"));
    const QString bus104 = FirstDeviceOf(QStringLiteral("Bus 104"));
    const QString truck01 = FirstDeviceOf(QStringLiteral("Truck 01"));
    const QString truck03 = FirstDeviceOf(QStringLiteral("Truck 03"));
    ASSERT_FALSE(bus102.isEmpty() || bus104.isEmpty() || truck01.isEmpty() || truck03.isEmpty());
    DemoRun run;
    const QString failure = StartWithPlugins(run);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    Child& platsim = run.platsim;
    const QString edit = QStringLiteral("widget %1 1001").arg(kWindow);

    // Download, change, configure: the device holds the changed file and the window closes.
    ASSERT_EQ(AskPlatsim(platsim, QStringLiteral("cfgfile %1 alpha=1").arg(bus102), QStringLiteral("ok")), "ok");
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Bus 102")));
    ASSERT_EQ(WidgetText(control.AskUntilMatch(edit, [](const QString& a) { return !WidgetText(a).isEmpty(); })),
              "alpha=1");
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 1001 alpha=2").arg(kWindow)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1005").arg(kWindow)), "ok");
    EXPECT_TRUE(ConfirmTip(control, English(60008)));
    EXPECT_TRUE(WindowGone(control, kWindow));
    EXPECT_EQ(AskPlatsim(platsim, QStringLiteral("cfgfile ") + bus102, Hex("alpha=2")), "ok " + Hex("alpha=2"));

    // A device without a configuration file on the server (result 36): the window says so and closes.
    ASSERT_EQ(AskPlatsim(platsim, QStringLiteral("cfgerror %1 36").arg(bus104), QStringLiteral("ok")), "ok");
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Bus 104")));
    EXPECT_TRUE(ConfirmTip(control, English(10525) + English(63012)));
    EXPECT_TRUE(WindowGone(control, kWindow));

    // The changed file applied to two more vehicles and an off-line one through the multi-device application.
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Bus 102")));
    ASSERT_EQ(WidgetText(control.AskUntilMatch(edit, [](const QString& a) { return !WidgetText(a).isEmpty(); })),
              "alpha=2");
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 1001 alpha=3").arg(kWindow)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1004").arg(kWindow)), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_PARAMER_CONF_DEVSEL")));
    ASSERT_EQ(control.Ask(QStringLiteral("params check Truck 01,Truck 03,Bus 103")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_PARAMER_CONF_DEVSEL 1")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_PARAMER_MUTCONF")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_PARAMER_MUTCONF 1202")), "ok");  // the changed parameters
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_PARAMER_MUTCONF 1199")), "ok");
    EXPECT_TRUE(ConfirmTip(control, English(60008), 2));
    const QStringList rows = control.Ask(QStringLiteral("params rows")).mid(3).split(u'|');
    ASSERT_EQ(rows.size(), 3) << rows.join(u'|').toStdString();
    for (const QString& row : rows) {
        const bool online = !row.startsWith(QLatin1String("Bus 103:"));
        EXPECT_EQ(row.endsWith(QLatin1String(":SUCCESS")), online) << row.toStdString();
    }
    for (const QString& target : {truck01, truck03})
        EXPECT_EQ(AskPlatsim(platsim, QStringLiteral("cfgfile ") + target, Hex("alpha=3")), "ok " + Hex("alpha=3"))
            << target.toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_PARAMER_MUTCONF 2")), "ok");
    EXPECT_TRUE(WindowGone(control, QStringLiteral("IDD_DLG_PARAMER_MUTCONF")));
    ASSERT_EQ(control.Ask(QStringLiteral("click %1 2").arg(kWindow)), "ok");
    EXPECT_TRUE(WindowGone(control, kWindow));
}
