// The main map's menus by the operator's mouse, end to end: the real platsim with its demo fleet, the real
// tarnvik logged in as demo. A right click on a video vehicle opens its menu: its video entry plays the chosen
// channel in the preview grid, its oil cut reaches platsim with the password's digest. A right click on a GPS
// terminal offers the dispatch at it. An alarm that platsim pushes puts a marker on the map whose menu shows the
// resources around the alarm, its pictures, and dispatches at it; the toolbar's resource button toggles the
// panel. Each entry prints one line with its effect.

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "MenuWalk.h"

using namespace e2e;

namespace {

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

// The map page's state once the dispatch window shows; empty when it never does.
QString DispatchShown(Control& control) {
    const QString state = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
        return AnswerField(a, QStringLiteral("dispatch")) == "1";
    });
    return AnswerField(state, QStringLiteral("dispatch")) == "1" ? state : QString();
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
    const QString vehicle = QStringLiteral("Bus 102");
    const QString courier = QStringLiteral("Courier 21");
    ASSERT_TRUE(MapDraws(control, {QStringLiteral("vehicle ") + vehicle, QStringLiteral("vehicle ") + courier}));
    MenuWalk walk(control);
    const MenuWalk::Opener busMenu = RightClickOn(control, QStringLiteral("mapmenu screenat vehicle ") + vehicle);

    // A video vehicle: its video entry, channel "Cabin", plays in a cell of the preview grid.
    walk.Expect(QStringLiteral("Cabin"), [&control]() -> QString {
        const QString playing = CellPlaying(control, 1);
        const bool page = control.AskUntil(QStringLiteral("page"), QStringLiteral("ok 3")) == "ok 3";
        return !playing.isEmpty() && page ? QStringLiteral("the video page plays it: ") + playing : QString();
    });
    walk.ChooseOne(vehicle, busMenu, {Language(16081)}, QStringLiteral("Cabin"));

    // Its device entry's oil cut, confirmed with the password, reaches platsim.
    const QString busDevice = FirstDeviceOf(vehicle);
    walk.Expect(Language(16070), [&]() -> QString {
        if (!control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_SEND_CTRL_SET"))) return {};
        control.Ask(QStringLiteral("type IDD_DLG_SEND_CTRL_SET 1013 demo"));
        control.Ask(QStringLiteral("click IDD_DLG_SEND_CTRL_SET 1"));
        const QString controls =
            AskPlatsim(run.platsim, QStringLiteral("controls"), busDevice + QStringLiteral(",0x00000001,"));
        return controls.contains(busDevice + QStringLiteral(",0x00000001,")) ? QStringLiteral("platsim: ") + controls
                                                                             : QString();
    });
    walk.ChooseOne(vehicle, busMenu, {Language(34006)}, Language(16070));

    // A GPS terminal offers the dispatch at itself alone.
    const MenuWalk::Opener courierMenu = RightClickOn(control, QStringLiteral("mapmenu screenat vehicle ") + courier);
    EXPECT_EQ(walk.OfferedTexts(courierMenu), QStringList{Language(69507)});
    walk.Expect(Language(69507), [&control]() -> QString {
        const QString shown = DispatchShown(control);
        return AnswerField(shown, QStringLiteral("targets")) == "1" ? QStringLiteral("dispatch window: ") + shown
                                                                    : QString();
    });
    walk.ChooseOne(courier, courierMenu, {}, Language(69507));

    // An alarm of type 38 of an offline bus (not on the map, so its marker stands alone): the marker's menu.
    const QString offline = FirstDeviceOf(QStringLiteral("Bus 103"));
    const QString pushed =
        AskPlatsim(run.platsim, QStringLiteral("alarm ") + offline + QStringLiteral(" 38"), QStringLiteral("ok"));
    ASSERT_TRUE(pushed.startsWith(QLatin1String("ok A"))) << pushed.toStdString();
    const QString alarmKey = pushed.mid(3);
    const QString marker = QStringLiteral("alarm 38");
    ASSERT_TRUE(MapDraws(control, {marker}));
    const MenuWalk::Opener markerMenu = RightClickOn(control, QStringLiteral("mapmenu screenat ") + marker);
    EXPECT_EQ(walk.OfferedTexts(markerMenu),
              QStringList({Language(69601), Language(69602), Language(69600), Language(33113)}));

    // Dispatch at the alarm: every online GPS terminal, the alarm's position.
    walk.Expect(Language(69601), [&control]() -> QString {
        const QString here = DispatchShown(control);
        return AnswerField(here, QStringLiteral("targets")) != "0" &&
                       AnswerField(here, QStringLiteral("position")) != "0,0"
                   ? QStringLiteral("dispatch window: ") + here
                   : QString();
    });
    // The resources around it: the panel shows beside the map, centred on the alarm, and has searched.
    walk.Expect(Language(69602), [&control]() -> QString {
        const QString searched = control.AskUntilMatch(QStringLiteral("mapmenu state"), [](const QString& a) {
            return AnswerField(a, QStringLiteral("searches")) == "1";
        });
        return AnswerField(searched, QStringLiteral("searches")) == "1" &&
                       AnswerField(searched, QStringLiteral("panel")) == "1" &&
                       AnswerField(searched, QStringLiteral("centre")) != "0,0"
                   ? QStringLiteral("resource panel: ") + searched
                   : QString();
    });
    // Its pictures: the alarm picture window.
    walk.Expect(Language(69600), [&control]() -> QString {
        return control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_ALARM_PIC"))
                   ? QStringLiteral("the alarm picture window")
                   : QString();
    });
    // Picked vehicles, dispatched with the alarm's id.
    walk.Expect(Language(33113), [&control, &alarmKey]() -> QString {
        if (!control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_DEVLIST"))) return {};
        control.Ask(QStringLiteral("clicklater IDD_DLG_DEVLIST 1"));
        const QString picked = DispatchShown(control);
        return AnswerField(picked, QStringLiteral("givenid")) == QStringLiteral("1,") + alarmKey
                   ? QStringLiteral("picker, then dispatch window: ") + picked
                   : QString();
    });
    walk.ChooseLast(QStringList{Language(69602)});  // its panel narrows the map
    walk.Walk(QStringLiteral("map alarm marker"), markerMenu);

    // The toolbar's resource button hides the panel and shows it again.
    const auto panelAfterClick = [&control](const QString& shown) {
        control.Ask(QStringLiteral("mapmenu toolbar 6"));
        return AnswerField(control.AskUntilMatch(
                               QStringLiteral("mapmenu state"),
                               [&shown](const QString& a) { return AnswerField(a, QStringLiteral("panel")) == shown; }),
                           QStringLiteral("panel"));
    };
    const bool toggles = panelAfterClick(QStringLiteral("0")) == "0" && panelAfterClick(QStringLiteral("1")) == "1";
    walk.Report(QStringLiteral("map toolbar"), QStringLiteral("resources (6)"),
                toggles ? QStringLiteral("resource panel hidden and shown") : QString());
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
    EXPECT_TRUE(control.Ask(QStringLiteral("missing")).startsWith(QStringLiteral("ok texts= ")));
}
