// The track replay's road end to end: the real platsim with its demo history, the real tarnvik logged in as
// demo. Today's track of a demo vehicle is searched on the track page; the point list and the replay fill, the
// current-position marker moves; the track's GPS data file is in the track folder, and the GPS record list
// lists it and loads it again.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "E2ESupport.h"

using namespace e2e;

namespace {

QString Text(const QString& answer, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\b%1=(\\S+)").arg(name));
    const auto m = re.match(answer);
    return m.hasMatch() ? m.captured(1) : QString();
}

int Field(const QString& answer, const QString& name) {
    bool ok = false;
    const int value = Text(answer, name).toInt(&ok);
    return ok ? value : -1;
}

}  // namespace

TEST(TrackE2E, TodaysTrackIsListedReplayedSavedAndReloaded) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The vehicles are known once the map shows them; then the search runs.
    ASSERT_TRUE(WaitForFleetOnMap(control));
    const QString search = control.Ask(QStringLiteral("track search"));
    ASSERT_TRUE(search.startsWith(QLatin1String("ok "))) << search.toStdString();

    const QString ready = control.AskUntilMatch(
        QStringLiteral("track state"), [](const QString& a) { return Field(a, "ready") == 1 && Field(a, "index") > 0; },
        60000);
    ASSERT_EQ(Field(ready, "ready"), 1) << ready.toStdString();
    EXPECT_GE(Field(ready, "points"), 3) << ready.toStdString();
    EXPECT_EQ(Field(ready, "rows"), Field(ready, "points")) << ready.toStdString();
    EXPECT_EQ(Field(ready, "file"), 1) << ready.toStdString();

    // The current-position marker moves on.
    const QString moved = control.AskUntilMatch(
        QStringLiteral("track state"), [&](const QString& a) { return Text(a, "current") != Text(ready, "current"); },
        20000);
    EXPECT_NE(Text(moved, "current"), Text(ready, "current")) << ready.toStdString() << "\n" << moved.toStdString();

    // The GPS record list lists the saved track and loads it again.
    control.Ask(QStringLiteral("track stop"));
    const QString reload = control.Ask(QStringLiteral("track reload"));
    EXPECT_EQ(Field(reload, "loaded"), 1) << reload.toStdString();
    EXPECT_GE(Field(reload, "rows"), 1) << reload.toStdString();
    const QString reloaded = control.AskUntilMatch(
        QStringLiteral("track state"), [&](const QString& a) { return Field(a, "points") == Field(ready, "points"); });
    EXPECT_EQ(Field(reloaded, "points"), Field(ready, "points")) << reloaded.toStdString();
}
