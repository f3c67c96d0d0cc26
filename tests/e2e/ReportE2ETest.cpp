// The report page end to end: the real platsim and the real tarnvik logged in as demo. The top bar's first
// plug-in page loads the web-browser plug-in, which shows platsim's fleet report for the session.

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(ReportE2E, TheReportPageShowsThePlatformsFleetReport) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("report open")), "ok");
    const QString page = control.AskUntilMatch(
        QStringLiteral("report text"), [](const QString& a) { return a.contains(QLatin1String("Truck 01")); },
        45000);  // the web engine's first start is slow on a busy machine
    EXPECT_TRUE(page.startsWith(QLatin1String("ok url=http://127.0.0.1:"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("/login.html text=")) || page.contains(QLatin1String("/zelvor/index.html")))
        << page.toStdString();
    for (const QString& row : {QStringLiteral("Bus 101 Bus 101 D20001, D20002"), QStringLiteral("京A·10001")})
        EXPECT_TRUE(page.contains(row)) << row.toStdString();
}
