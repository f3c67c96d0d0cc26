// The configuration plug-ins end to end: the real platsim with its two configuration devices (Van 31 of sub-type
// 16, Van 32 of sub-type 14), the real tarnvik logged in as demo. The device tree's parameter configuration opens
// the device's plug-in inside the parameter window; values are read from and written to platsim's device.

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

constexpr int kCmdParameters = 32915;
// The plug-ins' controls: the type-16 system page's GPS interval, the video page's stream and bit-rate lists,
// the type-14 custom page's request and answer, the main window's Get and Set, the navigation's buttons.
const QString kMain = QStringLiteral("CDlgMainSetup");
const QString kNavigation = QStringLiteral("CDlgCtrlSetup");

// Opens the parameter window of the vehicle's device as the tree's menu does; false when the menu lacks it.
bool OpenParameters(Control& control, const QString& vehicle) {
    const QString menu = control.AskUntilMatch(QStringLiteral("treemenu -1 ") + vehicle, [](const QString& a) {
        return a.split(u' ').contains(QString::number(kCmdParameters));
    });
    if (!menu.split(u' ').contains(QString::number(kCmdParameters))) return false;
    return control.Ask(QStringLiteral("treecommand %1").arg(kCmdParameters)) == QLatin1String("ok") &&
           control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_PARAMER_CONF"));
}

bool CloseParameters(Control& control) {
    return control.Ask(QStringLiteral("click IDD_DLG_PARAMER_CONF 2")) == QLatin1String("ok") &&
           !control
                .AskUntilMatch(QStringLiteral("windows"),
                               [](const QString& a) { return !a.contains(QLatin1String("IDD_DLG_PARAMER_CONF")); })
                .contains(QLatin1String("IDD_DLG_PARAMER_CONF"));
}

}  // namespace

TEST(ConfigE2E, PluginPagesReadAndWriteThePlatformsDevices) {
    const QString van32Device = FirstDeviceOf(QStringLiteral("Van 32"));
    ASSERT_FALSE(van32Device.isEmpty());
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(WaitForFleetOnMap(control));

    // Type 16: the system page shows the device's value; a changed interval is set and read back after reopening.
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Van 31")));
    const QString gps = QStringLiteral("widget %1 2028").arg(kMain);
    EXPECT_EQ(
        WidgetText(control.AskUntilMatch(gps, [](const QString& a) { return WidgetText(a) == QLatin1String("30"); })),
        "30");
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 2028 45").arg(kMain)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1010").arg(kMain)), "ok");
    ASSERT_TRUE(CloseParameters(control));
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Van 31")));
    EXPECT_EQ(
        WidgetText(control.AskUntilMatch(gps, [](const QString& a) { return WidgetText(a) == QLatin1String("45"); })),
        "45");

    // The video page: another stream brings that stream's values from the device.
    ASSERT_EQ(control.Ask(QStringLiteral("click %1 1008").arg(kNavigation)), "ok");
    const QString rate = QStringLiteral("widget %1 1005").arg(kMain);
    const QString mainRate =
        WidgetText(control.AskUntilMatch(rate, [](const QString& a) { return !WidgetText(a).isEmpty(); }));
    ASSERT_FALSE(mainRate.isEmpty());
    ASSERT_EQ(control.Ask(QStringLiteral("choose %1 1003 1").arg(kMain)), "ok");
    const QString subRate =
        WidgetText(control.AskUntilMatch(rate, [&](const QString& a) { return WidgetText(a) != mainRate; }));
    EXPECT_NE(subRate, mainRate);
    ASSERT_TRUE(CloseParameters(control));

    // Type 14, once its device is online: the custom page sends the operator's text and shows the device's answer.
    platsim.process.write(QStringLiteral("online %1 1\n").arg(van32Device).toUtf8());
    ASSERT_TRUE(platsim.process.waitForBytesWritten(5000));
    ASSERT_TRUE(OpenParameters(control, QStringLiteral("Van 32")));
    // It opens on the network page, whose values this device does not give: the plug-in says so first.
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("CDlgMsgTip")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater CDlgMsgTip 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("click %1 1051").arg(kNavigation), QStringLiteral("ok")), "ok")
        << control.Ask(QStringLiteral("windows")).toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("type %1 1049 hello").arg(kMain)), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater %1 1010").arg(kMain)), "ok");
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("widget %1 1048").arg(kMain),
                                         QStringLiteral("received 5 bytes: hello")));
    EXPECT_TRUE(CloseParameters(control));
}
