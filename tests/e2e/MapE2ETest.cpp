// The map's road end to end: the real platsim with its demo city, the real tarnvik logged in as demo. The map
// loads, the online demo vehicles are on it and move with the running data; a polygon drawn with the polygon
// tool passes the editor, the server stores it and the my-map pane lists it.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// "id:lng,lat" entries of the map's answer.
QStringList Vehicles(const QString& answer) {
    const int at = answer.indexOf(QStringLiteral("vehicles="));
    if (at < 0) return {};
    return answer.mid(at + 9).split(u'|', Qt::SkipEmptyParts);
}

int Field(const QString& answer, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\b%1=(\\d+)").arg(name));
    const auto m = re.match(answer);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

TEST(MapE2E, OnlineVehiclesMoveOnTheMapAndADrawnPolygonIsStoredAndListed) {
    Home place;
    Child platsim;
    Child tarnvik;
    Control control;
    const QString failure = StartDemoLoggedIn(place, platsim, tarnvik, control);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // The map loads and the online vehicles come onto it.
    const QString first = control.AskUntilMatch(
        QStringLiteral("map"),
        [](const QString& answer) { return Field(answer, "loaded") == 1 && Vehicles(answer).size() >= 5; }, 30000);
    ASSERT_EQ(Field(first, "loaded"), 1) << first.toStdString();
    const QStringList before = Vehicles(first);

    // platsim's tiles arrive and cover the map (drawn in place of the graticule).
    const QString tiled = control.AskUntilMatch(
        QStringLiteral("map"),
        [](const QString& answer) {
            return Field(answer, "tileswanted") > 0 && Field(answer, "tilesloaded") == Field(answer, "tileswanted");
        },
        15000);
    EXPECT_GT(Field(tiled, "tileswanted"), 0) << tiled.toStdString();
    EXPECT_EQ(Field(tiled, "tilesloaded"), Field(tiled, "tileswanted")) << tiled.toStdString();
    ASSERT_GE(before.size(), 5) << first.toStdString();

    // A refresh later at least one of them has moved.
    const QString later = control.AskUntilMatch(
        QStringLiteral("map"),
        [&](const QString& answer) {
            const QStringList now = Vehicles(answer);
            for (const QString& v : now) {
                const QString id = v.section(u':', 0, 0);
                for (const QString& b : before)
                    if (b.section(u':', 0, 0) == id && b != v) return true;
            }
            return false;
        },
        30000);
    bool moved = false;
    for (const QString& v : Vehicles(later)) moved = moved || (!before.contains(v) && !v.isEmpty());
    EXPECT_TRUE(moved) << first.toStdString() << "\n" << later.toStdString();

    // A polygon from the polygon tool: the editor opens, takes a name and sends the object; once platsim
    // stored it, the map draws it and the my-map pane lists it among the areas.
    const auto listedAreas = [](const QString& answer) {
        const QRegularExpression re(QStringLiteral("mymap=\\d+,(\\d+),"));
        const auto m = re.match(answer);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    // The user's objects are on the map once it loaded them, as many areas as the my-map pane lists.
    const QString beforeDraw = control.AskUntilMatch(QStringLiteral("map"), [&](const QString& answer) {
        return Field(answer, "areas") > 0 && Field(answer, "areas") == listedAreas(answer);
    });
    const int areas = Field(beforeDraw, "areas");
    ASSERT_GT(areas, 0) << beforeDraw.toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("mapdraw 3 113.95,113.96,113.97 22.54,22.55,22.54 FF0000")), "ok");
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MARKER_POINT")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_MARKER_POINT 1002 Depot yard")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_MARKER_POINT 1")), "ok");
    // The server's answer: "saved" (10030), confirmed by the user.
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_MSGTIP")));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_MSGTIP 1")), "ok");
    const QString drawn = control.AskUntilMatch(
        QStringLiteral("map"), [&](const QString& answer) { return Field(answer, "areas") == areas + 1; }, 15000);
    EXPECT_EQ(Field(drawn, "areas"), areas + 1) << drawn.toStdString();
    EXPECT_EQ(listedAreas(control.AskUntilMatch(
                  QStringLiteral("map"), [&](const QString& answer) { return listedAreas(answer) == areas + 1; })),
              areas + 1);
    EXPECT_TRUE(control.Ask(QStringLiteral("missing")).startsWith(QStringLiteral("ok texts= ")));
}
