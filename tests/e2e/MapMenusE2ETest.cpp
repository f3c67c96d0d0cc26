// The main map's menus by the operator's mouse, end to end: the real platsim with its demo fleet, the real
// tarnvik logged in as demo. A right click on a video vehicle opens its menu: its video entry plays the chosen
// channel in the preview grid, its oil cut reaches platsim with the password's digest. A right click on a GPS
// terminal offers the dispatch at it. An alarm that platsim pushes puts a marker on the map whose menu shows the
// resources around the alarm, its pictures, and dispatches at it; the toolbar's resource button toggles the
// panel. Each entry prints one line with its effect.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "E2ESupport.h"

using namespace e2e;

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

// Where the map draws a vehicle or marker ("mapmenu at ..."), once it is inside the map window.
std::optional<Point> DrawnAt(Control& control, const QString& what) {
    const QString answer = control.AskUntilMatch(QStringLiteral("mapmenu at ") + what,
                                                 [](const QString& a) { return a.endsWith(QLatin1String(" 1")); });
    const QStringList parts = answer.split(u' ');
    if (parts.size() != 4 || parts[3] != QLatin1String("1")) return std::nullopt;
    return Point{parts[1].toInt(), parts[2].toInt()};
}

// A right click where the map draws it; the entries of the menu that opens ("" when none opened).
QString OpenMenu(Control& control, const QString& what) {
    const std::optional<Point> at = DrawnAt(control, what);
    if (!at) {
        ADD_FAILURE() << what.toStdString() << " is not drawn inside the map";
        return QString();
    }
    control.Ask(QStringLiteral("mapmenu mouse right %1 %2").arg(at->x).arg(at->y));
    const QString menu = control.AskUntilMatch(QStringLiteral("mapmenu popup"),
                                               [](const QString& a) { return a.startsWith(QLatin1String("ok ")); });
    if (!menu.startsWith(QLatin1String("ok ")))
        ADD_FAILURE() << "no menu at " << what.toStdString() << ": " << menu.toStdString();
    return menu.startsWith(QLatin1String("ok ")) ? menu.mid(3) : QString();
}

// The first cell of the preview grid that plays the channel, with frames; "" when none does.
QString CellPlaying(Control& control, int channel) {
    QString found;
    control.AskUntilMatch(
        QStringLiteral("preview cell 0"),
        [&](const QString&) {
            for (int cell = 0; cell < 16; ++cell) {
                const QString answer = control.Ask(QStringLiteral("preview cell %1").arg(cell));
                if (AnswerField(answer, QStringLiteral("channel")) == QString::number(channel) &&
                    AnswerField(answer, QStringLiteral("vehicle")) != QLatin1String("0") &&
                    AnswerField(answer, QStringLiteral("frames")) != QLatin1String("0")) {
                    found = answer;
                    return true;
                }
            }
            return false;
        },
        20000);
    return found;
}

// Chooses the entry of that text in the open menu (the first that starts with it).
bool Choose(Control& control, const QString& menu, const QString& text) {
    const QStringList entries = menu.split(u'|');
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].startsWith(text)) return control.Ask(QStringLiteral("mapmenu choose %1").arg(i)) == "ok";
    }
    return false;
}

QString SubMenu(Control& control, const QString& before) {
    const QString menu = control.AskUntilMatch(QStringLiteral("mapmenu popup"), [&](const QString& a) {
        return a.startsWith(QLatin1String("ok ")) && a.mid(3) != before;
    });
    return menu.startsWith(QLatin1String("ok ")) ? menu.mid(3) : QString();
}

void Effect(const QString& menu, const QString& entry, const QString& effect) {
    std::printf("%s / %s: %s\n", qPrintable(menu), qPrintable(entry), qPrintable(effect));
}

QString Language(int id) {
    return LanguageFileText(kBin + QStringLiteral("/Language/english"), id);
}

}  // namespace

TEST(MapMenusE2E, VehicleAndAlarmMarkerMenusActByTheOperatorsMouse) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    control.AskUntilMatch(QStringLiteral("map"),
                          [](const QString& a) { return a.contains(QLatin1String("loaded=1")); });

    // A video vehicle: its video entry, channel "Cabin", plays in a cell of the preview grid.
    const QString vehicle = QStringLiteral("Bus 102");
    const QString menu = OpenMenu(control, QStringLiteral("vehicle ") + vehicle);
    ASSERT_FALSE(menu.isEmpty()) << "no menu at " << vehicle.toStdString();
    ASSERT_TRUE(Choose(control, menu, Language(16081))) << menu.toStdString();
    const QString channels = SubMenu(control, menu);
    ASSERT_TRUE(Choose(control, channels, QStringLiteral("Cabin"))) << channels.toStdString();
    const QString playing = CellPlaying(control, 1);
    EXPECT_FALSE(playing.isEmpty()) << "no cell plays channel 1";
    EXPECT_EQ(control.Ask(QStringLiteral("page")), "ok 3");
    Effect(vehicle, Language(16081) + QStringLiteral(" / Cabin"), QStringLiteral("plays: ") + playing);

    // Its device entry's oil cut, confirmed with the password, reaches platsim.
    const QString again = OpenMenu(control, QStringLiteral("vehicle ") + vehicle);
    ASSERT_TRUE(Choose(control, again, Language(34006))) << again.toStdString();
    const QString device = SubMenu(control, again);
    ASSERT_TRUE(Choose(control, device, Language(16070))) << device.toStdString();
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_SEND_CTRL_SET")));
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_SEND_CTRL_SET 1013 demo")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CTRL_SET 1")), "ok");
    const QString busDevice = FirstDeviceOf(vehicle);
    const QString controls =
        AskPlatsim(run.platsim, QStringLiteral("controls"), busDevice + QStringLiteral(",0x00000001,"));
    EXPECT_TRUE(controls.contains(busDevice + QStringLiteral(",0x00000001,"))) << controls.toStdString();
    Effect(vehicle, Language(34006) + QStringLiteral(" / ") + Language(16070), QStringLiteral("platsim: ") + controls);

    // A GPS terminal offers the dispatch at itself alone.
    const QString courier = QStringLiteral("Courier 21");
    const QString gpsMenu = OpenMenu(control, QStringLiteral("vehicle ") + courier);
    EXPECT_EQ(gpsMenu, Language(69507));
    ASSERT_TRUE(Choose(control, gpsMenu, Language(69507)));
    const QString dispatched = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("dispatch")) == "1";
    });
    EXPECT_EQ(AnswerField(dispatched, QStringLiteral("targets")), "1") << dispatched.toStdString();
    Effect(courier, Language(69507), QStringLiteral("dispatch window: ") + dispatched);
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");

    // An alarm of type 38 of an offline bus (not on the map, so its marker stands alone): the marker's menu.
    const QString offline = FirstDeviceOf(QStringLiteral("Bus 103"));
    const QString pushed =
        AskPlatsim(run.platsim, QStringLiteral("alarm ") + offline + QStringLiteral(" 38"), QStringLiteral("ok"));
    ASSERT_TRUE(pushed.startsWith(QLatin1String("ok A"))) << pushed.toStdString();
    const QString alarmKey = pushed.mid(3);
    const QString marker = QStringLiteral("alarm 38");
    const QString markerMenu = OpenMenu(control, marker);
    EXPECT_EQ(markerMenu, QStringList({Language(69601), Language(69602), Language(69600), Language(33113)}).join(u'|'));

    // Its pictures.
    ASSERT_TRUE(Choose(control, markerMenu, Language(69600)));
    EXPECT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_ALARM_PIC")));
    Effect(marker, Language(69600), QStringLiteral("alarm picture window"));

    // Dispatch at the alarm: every online GPS terminal, the alarm's position.
    ASSERT_TRUE(Choose(control, OpenMenu(control, marker), Language(69601)));
    const QString here = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("dispatch")) == "1";
    });
    EXPECT_NE(AnswerField(here, QStringLiteral("targets")), "0") << here.toStdString();
    EXPECT_NE(AnswerField(here, QStringLiteral("position")), "0,0") << here.toStdString();
    Effect(marker, Language(69601), QStringLiteral("dispatch window: ") + here);
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");

    // Picked vehicles, dispatched with the alarm's id.
    ASSERT_TRUE(Choose(control, OpenMenu(control, marker), Language(33113)));
    ASSERT_TRUE(control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEVLIST")));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEVLIST 1")), "ok");
    const QString picked = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("dispatch")) == "1";
    });
    EXPECT_EQ(AnswerField(picked, QStringLiteral("givenid")), QStringLiteral("1,") + alarmKey) << picked.toStdString();
    Effect(marker, Language(33113), QStringLiteral("picker, then dispatch window: ") + picked);
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");

    // The resources around it: the panel shows beside the map, centred on the alarm, and has searched.
    ASSERT_TRUE(Choose(control, OpenMenu(control, marker), Language(69602)));
    const QString searched = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("searches")) == "1";
    });
    EXPECT_EQ(AnswerField(searched, QStringLiteral("panel")), "1") << searched.toStdString();
    EXPECT_NE(AnswerField(searched, QStringLiteral("centre")), "0,0") << searched.toStdString();
    Effect(marker, Language(69602), QStringLiteral("resource panel: ") + searched);

    // The toolbar's resource button hides the panel and shows it again.
    const auto panelAfterClick = [&control](const QString& shown) {
        control.Ask(QStringLiteral("mapmenu toolbar 6"));
        return AnswerField(control.AskUntilMatch(
                               QStringLiteral("mapmenu state"),
                               [&shown](const QString& a) { return AnswerField(a, QStringLiteral("panel")) == shown; }),
                           QStringLiteral("panel"));
    };
    EXPECT_EQ(panelAfterClick(QStringLiteral("0")), "0");
    EXPECT_EQ(panelAfterClick(QStringLiteral("1")), "1");
    Effect(QStringLiteral("toolbar"), QStringLiteral("6"), QStringLiteral("resource panel hidden and shown"));
    EXPECT_TRUE(control.Ask(QStringLiteral("missing")).startsWith(QStringLiteral("ok texts= ")));
}
