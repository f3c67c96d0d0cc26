// Flow settings, usage correction and fuel-sensor calibration end to end: the real platsim with its demo fleet
// and the real tarnvik logged in as demo. What the windows write is read back from platsim's own stores
// (its control input), and a new read in the window shows it again.

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// The top bar's fuel-sensor calibration message (WM_TOPTAG_FUELCFG).
const QString kOpenCalibration = QStringLiteral("command IDD_DLG_TOP_TAG 0x1411 0 0");

bool WaitGone(Control& control, const QString& window) {
    return !control
                .AskUntilMatch(QStringLiteral("windows"), [&window](const QString& a) { return !a.contains(window); })
                .contains(window);
}

// Opens the calibration popup through the top bar, waits for the download and picks the vehicle; the table
// then ("ok <rows> <resistance,volume|...> time=... change=... status=...").
QString OpenCalibrationOf(Control& control, const QString& vehicle) {
    if (control.Ask(kOpenCalibration) != QLatin1String("ok")) return QStringLiteral("top bar not reached");
    if (!control.AskUntilContains(QStringLiteral("statistics oiltable"), QStringLiteral("status=Download finished.")))
        return QStringLiteral("no download: ") + control.Ask(QStringLiteral("statistics oiltable"));
    const QString picked = control.Ask(QStringLiteral("statistics oilpick ") + vehicle);
    if (picked != QLatin1String("ok")) return picked;
    return control.Ask(QStringLiteral("statistics oiltable"));
}

}  // namespace

TEST(StatisticsE2E, FlowSettingsAndAUsageCorrectionReachThePlatform) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    const QString device = FirstDeviceOf(QStringLiteral("Bus 101"));
    ASSERT_FALSE(device.isEmpty());
    const QString flowOfDevice = QStringLiteral("flow ") + device;
    const auto field = [&control](int id) {
        return WidgetText(control.Ask(QStringLiteral("widget IDD_DLG_DEV_3G_CONFIG %1").arg(id)));
    };

    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu -1 Bus 101"),
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));
    ASSERT_EQ(control.Ask(QStringLiteral("treecommand 32950")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_DEV_3G_CONFIG 1282"),
                                         QStringLiteral("text=Data-flow settings read.")));
    EXPECT_EQ(field(1005), "1024");
    EXPECT_EQ(field(1006), "50");
    EXPECT_EQ(field(1007), "15");

    // A settings write: platsim's record holds the new limit and settlement day, and a new read shows them.
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_3G_CONFIG 1005 2048")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_3G_CONFIG 1007 20")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_3G_CONFIG 1")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_DEV_3G_CONFIG 1282"),
                                         QStringLiteral("text=Data-flow settings saved.")));
    const QString stored = AskPlatsim(run.platsim, flowOfDevice, QStringLiteral("monthlimit=2048.00"));
    EXPECT_TRUE(stored.contains(QStringLiteral(" settlement=20 "))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral(" monitor=1 "))) << stored.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_DEV_3G_CONFIG 1005 1")), "ok");  // the read must overwrite it
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_3G_CONFIG 3")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("widget IDD_DLG_DEV_3G_CONFIG 1282"),
                                         QStringLiteral("text=Data-flow settings read.")));
    EXPECT_EQ(field(1005), "2048");
    EXPECT_EQ(field(1007), "20");

    // A correction to 12 MB: 2/29 sets this month's usage on the platform; the settings window shows it.
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEV_3G_CONFIG 1015")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_3G_FLOW_MANUAL_ADJUST")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_3G_FLOW_MANUAL_ADJUST 1000 12")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_3G_FLOW_MANUAL_ADJUST 1")), "ok");
    ASSERT_TRUE(
        control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("The usage of this month was corrected.")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");
    ASSERT_TRUE(WaitGone(control, QStringLiteral("IDD_DLG_3G_FLOW_MANUAL_ADJUST")));
    EXPECT_TRUE(
        AskPlatsim(run.platsim, flowOfDevice, QStringLiteral(" month=12.00")).contains(QStringLiteral(" month=12.00")));
    EXPECT_EQ(field(1001), "12");
    EXPECT_EQ(field(1002), "2036.00");  // the new remaining of the 2048 MB limit

    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_DEV_3G_CONFIG 2")), "ok");
    EXPECT_TRUE(WaitGone(control, QStringLiteral("IDD_DLG_DEV_3G_CONFIG")));
    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0);
}

TEST(StatisticsE2E, CalibrationPointsAreStoredOnThePlatformAndShownAgain) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    const QString vehicle = QStringLiteral("Bus 102");

    const QString empty = OpenCalibrationOf(control, vehicle);
    ASSERT_TRUE(empty.startsWith(QStringLiteral("ok 0  time=30 change=2 "))) << empty.toStdString();

    // Three points through the add-point dialog, out of order: the table keeps them by resistance.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OIL_RESISTANCE 1451")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_ADD_RESISTANCE")));
    for (const auto& [resistance, volume] : {std::pair{"100", "10"}, std::pair{"200", "20"}, std::pair{"150", "15"}}) {
        ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_ADD_RESISTANCE 1000 ") + QLatin1String(resistance)), "ok");
        ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_ADD_RESISTANCE 1001 ") + QLatin1String(volume)), "ok");
        ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_ADD_RESISTANCE 1")), "ok");
    }
    const QString table = control.Ask(QStringLiteral("statistics oiltable"));
    ASSERT_TRUE(table.startsWith(QStringLiteral("ok 3 100,10|150,15|200,20 time=30 change=2 "))) << table.toStdString();

    // OK writes every record (6/54); the platform holds the vehicle's table, and the popup closes.
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OIL_RESISTANCE 1")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("tips"), QStringLiteral("Operation succeeded.")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_MSGTIP 1")), "ok");
    ASSERT_TRUE(WaitGone(control, QStringLiteral("IDD_DLG_DEV_CONFIG")));
    const QString stored = AskPlatsim(run.platsim, QStringLiteral("oilcal"), vehicle);
    EXPECT_TRUE(stored.contains(vehicle + QStringLiteral(":30:2:100,150,200:10,15,20"))) << stored.toStdString();

    // Reopened, the download brings the table back.
    const QString again = OpenCalibrationOf(control, vehicle);
    EXPECT_TRUE(again.startsWith(QStringLiteral("ok 3 100,10|150,15|200,20 time=30 change=2 "))) << again.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_OIL_RESISTANCE 2")), "ok");
    EXPECT_TRUE(WaitGone(control, QStringLiteral("IDD_DLG_DEV_CONFIG")));

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0);
}
