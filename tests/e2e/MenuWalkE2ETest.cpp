// The operator's routes walked end to end: platsim --demo and tarnvik logged in as demo on a wide screen. Each
// context menu of the device tree (the root, a group, a vehicle, one of its channels, a JT/T 808 terminal), the main
// map's vehicle menus and each drop-down of the top bar is opened as the operator opens it (a right click on the
// item, the pointer onto the menu button), and every entry, sub-menus included, is chosen with the mouse. An entry must
// show an effect: a window opens, or something the program shows changes (the page, the event pane, full screen, the
// video cells, the local recordings, the voice panel, the map's live tracks, the JT/T 808 library's calls, ...). What
// an entry opened is closed again as the operator closes it. The walk prints one line per entry with its effect and
// fails on an entry without one. An entry that changes what the menu offers (record all channels, track on the map)
// brings its counterpart, which is walked in turn. The demo account holds every privilege; a second account holds a few
// (platsim --privileges), and the entries the others gate are not offered to it.

#include <QFile>

#include <set>

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "MenuWalk.h"

using namespace e2e;

namespace {

// The top bar lays its buttons out over the screen's width: on a narrow one the module buttons cover the menu
// buttons.
void UseWideScreen(Home& place) {
    const QString file = place.root + QStringLiteral("/screen.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"screens": [{"name": "Wide", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    place.extraEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + file);
}

// A right click on the device tree's item ("-1 Bus 101", "0 Bus 101", "-1 root", "group City Buses").
MenuWalk::Opener TreeMenu(Control& control, const QString& item) {
    return RightClickOn(control, QStringLiteral("itempos ") + item);
}

// A right click where the main map draws the vehicle.
MenuWalk::Opener MapVehicleMenu(Control& control, const QString& vehicle) {
    return RightClickOn(control, QStringLiteral("mapmenu screenat vehicle ") + vehicle);
}

// The pointer from below the top bar straight up onto the menu button: the drop-down opens when it enters.
MenuWalk::Opener TopMenu(Control& control, int button) {
    return [&control, button] {
        const QPoint at = AnswerPoint(control.Ask(QStringLiteral("controlpos IDD_DLG_TOP_TAG %1").arg(button)));
        return !at.isNull() &&
               control.Ask(QStringLiteral("mouse move %1 %2").arg(at.x()).arg(at.y() + 300)) == QLatin1String("ok") &&
               control.Ask(QStringLiteral("mouse move %1 %2").arg(at.x()).arg(at.y())) == QLatin1String("ok");
    };
}

constexpr int kMenuSystem = 1005;
constexpr int kMenuView = 1015;
constexpr int kMenuSettings = 1016;
constexpr int kMenuHelp = 1017;

QString Language(int id) {
    return LanguageFileText(kBin + QStringLiteral("/Language/english"), id);
}

QString StartWide(DemoRun& run, const QStringList& extraPlatsim = {}) {
    UseWideScreen(run.place);
    return run.Start(extraPlatsim);
}

}  // namespace

TEST(MenuWalkE2E, EveryEntryOfTheDeviceTreeMenusActs) {
    DemoRun run;
    const QString failure = StartWide(run);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    MenuWalk walk(run.control);
    walk.Walk(QStringLiteral("tree root"), TreeMenu(run.control, QStringLiteral("-1 root")));
    walk.Walk(QStringLiteral("tree group City Buses"), TreeMenu(run.control, QStringLiteral("group City Buses")));
    walk.Walk(QStringLiteral("tree vehicle Bus 101"), TreeMenu(run.control, QStringLiteral("-1 Bus 101")));
    walk.Walk(QStringLiteral("tree channel Bus 101/1"), TreeMenu(run.control, QStringLiteral("0 Bus 101")));
    walk.Walk(QStringLiteral("tree JT/T 808 Taxi 808"), TreeMenu(run.control, QStringLiteral("-1 Taxi 808")));
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
}

TEST(MenuWalkE2E, EveryEntryOfTheTopBarDropDownsActs) {
    DemoRun run;
    const QString failure = StartWide(run);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The help drop-down's button is never shown.
    EXPECT_TRUE(run.control.Ask(QStringLiteral("controlpos IDD_DLG_TOP_TAG %1").arg(kMenuHelp)).startsWith(u"error"));
    MenuWalk walk(run.control);
    walk.Walk(QStringLiteral("top bar system"), TopMenu(run.control, kMenuSystem));
    walk.Walk(QStringLiteral("top bar settings"), TopMenu(run.control, kMenuSettings));
    walk.Walk(QStringLiteral("top bar view"), TopMenu(run.control, kMenuView));
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
}

TEST(MenuWalkE2E, EveryEntryOfTheMapVehicleMenusActs) {
    // A video vehicle (video, talk-back, listening, snapshot and device sub-menus) and a GPS terminal (dispatch).
    DemoRun run;
    const QString failure = StartWide(run);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(MapDraws(run.control, {QStringLiteral("vehicle Bus 102"), QStringLiteral("vehicle Courier 21")}));
    MenuWalk walk(run.control);
    walk.Walk(QStringLiteral("map vehicle Bus 102"), MapVehicleMenu(run.control, QStringLiteral("Bus 102")));
    walk.Walk(QStringLiteral("map vehicle Courier 21"), MapVehicleMenu(run.control, QStringLiteral("Courier 21")));
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
}

TEST(MenuWalkE2E, AnAccountWithFewPrivilegesIsOfferedOnlyWhatItHolds) {
    // Live video, talk-back, listening, local recording and the vehicle information page.
    DemoRun run;
    const QString failure = StartWide(run, {QStringLiteral("--privileges"), QStringLiteral("621,623,624,627,652")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    MenuWalk walk(control);

    // Upgrades (653), controls and text messages (656) and parameters (651) are not offered; what is, acts.
    const std::set<int> vehicle = walk.Offered(TreeMenu(control, QStringLiteral("-1 Bus 101")));
    EXPECT_TRUE(vehicle.count(32903) == 1 && vehicle.count(32883) == 1);
    for (int gated : {32908, 33013, 32894, 32898, 32915}) EXPECT_EQ(vehicle.count(gated), 0u) << gated;
    const std::set<int> root = walk.Offered(TreeMenu(control, QStringLiteral("-1 root")));
    EXPECT_EQ(root, (std::set<int>{33004, 33139}));
    // The snapshot (625) and motion detection (655) are not offered on a channel.
    const std::set<int> channel = walk.Offered(TreeMenu(control, QStringLiteral("0 Bus 101")));
    EXPECT_TRUE(channel.count(33116) == 1 && channel.count(32880) == 1);
    for (int gated : {32798, 32935}) EXPECT_EQ(channel.count(gated), 0u) << gated;
    walk.Walk(QStringLiteral("tree root"), TreeMenu(control, QStringLiteral("-1 root")));
    walk.Walk(QStringLiteral("tree group City Buses"), TreeMenu(control, QStringLiteral("group City Buses")));
    walk.Walk(QStringLiteral("tree vehicle Bus 101"), TreeMenu(control, QStringLiteral("-1 Bus 101")));
    walk.Walk(QStringLiteral("tree channel Bus 101/1"), TreeMenu(control, QStringLiteral("0 Bus 101")));

    // On the map the device sub-menu holds the information page alone; talk-back and listening are offered.
    ASSERT_TRUE(MapDraws(control, {QStringLiteral("vehicle Bus 102")}));
    const QString device = Language(34006) + QStringLiteral(" > ");
    const QStringList map = walk.OfferedTexts(MapVehicleMenu(control, QStringLiteral("Bus 102")));
    EXPECT_TRUE(map.contains(device + Language(39781))) << map.join(u'|').toStdString();
    for (int gated : {60014, 16079, 16070, 16071, 16072, 16073})
        EXPECT_FALSE(map.contains(device + Language(gated))) << gated << ": " << map.join(u'|').toStdString();
    EXPECT_TRUE(map.contains(Language(25023))) << map.join(u'|').toStdString();
    walk.Walk(QStringLiteral("map vehicle Bus 102"), MapVehicleMenu(control, QStringLiteral("Bus 102")));

    // No settings privilege (661-664): no settings drop-down; no track replay (631) or record search (641) pages.
    EXPECT_TRUE(control.Ask(QStringLiteral("controlpos IDD_DLG_TOP_TAG %1").arg(kMenuSettings)).startsWith(u"error"));
    const std::set<int> view = walk.Offered(TopMenu(control, kMenuView));
    EXPECT_EQ(view.count(32937) + view.count(32939), 0u);
    walk.Walk(QStringLiteral("top bar view"), TopMenu(control, kMenuView));
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
}
