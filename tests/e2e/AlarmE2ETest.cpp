// Alarms end to end: the real platsim pushing its demo alarms (--alarm-rate 2) and the real tarnvik logged in as
// demo. The vehicle-alarm subscription delivers them, the main window's dispatch lists them: rows show the
// vehicle, the alarm text, the time and, for alarms with a position, the place; area alarms get markers.

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

TEST(AlarmE2E, PushedAlarmsAreListedWithVehicleTextTimeAndPlace) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure =
        StartDemoLoggedIn(place, platsim, tarnvik, control, {QStringLiteral("--alarm-rate"), QStringLiteral("2")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // Server version 2: vehicle, text, start time, end time, detail, start place, ...
    const QRegularExpression time(QStringLiteral("\\d{2}:\\d{2}:\\d{2}"));
    const QString rows = control.AskUntilMatch(
        QStringLiteral("alarm rows"),
        [&](const QString& a) {
            const QStringList parts = a.split(u'|');
            return a.startsWith(QLatin1String("ok ")) && parts.size() > 3 && !parts[1].isEmpty() &&
                   !parts[2].isEmpty() && time.match(parts[3]).hasMatch();
        },
        30000);
    ASSERT_TRUE(rows.startsWith(QLatin1String("ok "))) << rows.toStdString();
    const QStringList columns = rows.split(u'|');
    ASSERT_GT(columns.size(), 3) << rows.toStdString();
    EXPECT_FALSE(columns[1].isEmpty()) << rows.toStdString();
    EXPECT_FALSE(columns[2].isEmpty()) << rows.toStdString();
    EXPECT_TRUE(time.match(columns[3]).hasMatch()) << rows.toStdString();

    // An alarm with a position shows its place; the area alarms' markers are on the map.
    const QString placed = control.AskUntilMatch(
        QStringLiteral("alarm placed"), [](const QString& a) { return a.startsWith(QLatin1String("ok ")); }, 40000);
    EXPECT_TRUE(placed.startsWith(QLatin1String("ok "))) << placed.toStdString();
    const QString marked = control.AskUntilMatch(
        QStringLiteral("alarm rows"),
        [](const QString& a) {
            return a.startsWith(QLatin1String("ok ")) && a.section(u' ', 2, 2).section(u'|', 0, 0).toInt() > 0;
        },
        40000);
    EXPECT_GT(marked.section(u' ', 2, 2).section(u'|', 0, 0).toInt(), 0) << marked.toStdString();
}
