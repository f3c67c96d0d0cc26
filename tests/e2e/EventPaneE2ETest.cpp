// The event pane's lists as the operator works them, end to end: the real platsim pushing its demo alarms and
// the real tarnvik logged in as demo, driven by mouse input on the lists, their menus and the vehicle picker.
// Each double-click route and every menu entry is chosen and its effect checked: a window that opens, a
// command platsim receives, a state the program reports. The walk prints one line per entry. The alarm list's menu
// offers listening, snapshots and texts by the features of the row's device: it is walked on a row of a device that
// has them all and on one of a device that lacks some.

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "E2ESupport.h"
#include "MenuWalk.h"

using namespace e2e;

namespace {

// The alarm list empties itself when an alarm comes to a full list (120 rows); while it holds no more than 60, a
// row stays for 15 s at least at platsim's 4 alarms a second.
constexpr int kFreshRows = 60;
// A right click is given, and the menu it opens shows, within kMenuShowMs on a busy machine; a right click that
// finds its line no more, or whose menu a window of the program took away, is given again for kMenuOpenMs.
constexpr int kMenuShowMs = 20000;
constexpr int kMenuOpenMs = 60000;
// Listening and a snapshot reach the device over a media channel of platsim's: on a busy machine that takes well
// over the usual 15 s; the deadline only ends a run in which it never comes.
constexpr int kMediaEffectMs = 60000;

class EventPaneWalk {
public:
    explicit EventPaneWalk(DemoRun& run) : m_run(run), m_control(run.control) {}

    // The id of the newest alarm row of the type, once one arrived; 0 when none came.
    int NewestRow(int type) {
        const QString answer = m_control.AskUntilMatch(
            QStringLiteral("alarm newest %1").arg(type),
            [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 0; }, 40000);
        return answer.section(u' ', 1, 1).toInt();
    }
    // Field n (from 1) of "alarm row <id>": line, alarm key, device, vehicle.
    QString RowField(int id, int n) {
        return m_control.Ask(QStringLiteral("alarm row %1").arg(id)).section(u' ', n, n == 4 ? -1 : n);
    }
    // Mouse input on a line of a list; the list's tab is clicked first, as other lists come forward when rows
    // arrive. A line the list no longer holds (its row removed, the list emptied) is not waited for.
    bool Press(const QString& list, const QString& how, const QString& row) {
        const QString press = QStringLiteral("alarm press %1 %2 %3").arg(list, how, row);
        bool pressed = false;
        PollUntil(10000, [&] {
            pressed = m_control.Ask(press) == QLatin1String("ok");
            if (pressed || !Holds(list, row)) return true;
            m_control.Ask(QStringLiteral("alarm tab ") + list);
            return false;
        });
        return pressed;
    }
    // A double click on the alarm list's line of the row, until the window it opens shows. Each click is counted,
    // and another is given only when the one before found its line no more where it was looked for (another list
    // came forward, as one does when a row arrives). A click given to its line that opened no window fails, with
    // the presses and the windows then shown.
    bool DoubleClick(int row, const QString& window) {
        const QString spec = QStringLiteral("id=%1").arg(row);
        QElapsedTimer clock;
        clock.start();
        for (int clicks = 1; clock.elapsed() < kMenuOpenMs; ++clicks) {
            const QStringList before = m_control.Ask(QStringLiteral("alarm pressed")).split(u' ');
            const QString where = QStringLiteral("alarms list, double click %1 on %2").arg(clicks).arg(spec);
            if (!Press(QStringLiteral("alarms"), QStringLiteral("double"), spec)) {
                m_failures << where + QStringLiteral(": the row left the list");
                return false;
            }
            QStringList pressed;
            PollUntil(kMenuShowMs, [&] {
                pressed = m_control.Ask(QStringLiteral("alarm pressed")).split(u' ');
                return pressed.value(2).toInt() + pressed.value(3).toInt() >= pressed.value(1).toInt();
            });
            if (pressed.value(3).toInt() > before.value(3).toInt()) {
                std::printf("walk: %s | again: the click found the line no more\n", qPrintable(where));
                continue;
            }
            if (m_control.AskUntilContains(QStringLiteral("windows"), window, kMenuShowMs)) return true;
            m_failures << where + QStringLiteral(": given to the line, it opened no ") + window + QStringLiteral(" (") +
                              pressed.join(u' ') + QStringLiteral("; ") + m_control.Ask(QStringLiteral("windows")) +
                              QStringLiteral(")");
            return false;
        }
        m_failures << QStringLiteral("alarms list: no %1 opened on %2 within %3 ms").arg(window, spec).arg(kMenuOpenMs);
        return false;
    }
    // The list holds the line of the row spec (id=<row id>, vehicle=<IDNO> or a line number).
    bool Holds(const QString& list, const QString& row) {
        if (row.startsWith(QLatin1String("id=")))
            return m_control.Ask(QStringLiteral("alarm row ") + row.mid(3)) != QLatin1String("ok -1");
        if (row.startsWith(QLatin1String("vehicle=")))
            return !m_control.Ask(QStringLiteral("alarm monitor ") + row.mid(8)).contains(QLatin1String("line=-1"));
        return m_control.Ask(QStringLiteral("alarm lines ") + list).section(u' ', 1, 1).toInt() > row.toInt();
    }
    // A right click on the line of the list, until its menu is open. Each click is counted, and another is given
    // only when the one before found its line no more where it was looked for when it came (another list came
    // forward, as one does when a row arrives, or the row moved or left; then on the line the row spec names now)
    // or its menu was taken away by a window the program opened by itself. A click given to its line that opened
    // no menu, or whose menu closed by itself, is a failure.
    MenuWalk::Opener Menu(const QString& list, const std::function<QString()>& row) {
        return [this, list, row] {
            QString spec = row();
            QElapsedTimer clock;
            clock.start();
            int clicks = 0;
            while (clock.elapsed() < kMenuOpenMs) {
                const int opened = LastMenu(m_control).opened;
                const QStringList before = m_control.Ask(QStringLiteral("alarm pressed")).split(u' ');
                if (!Press(list, QStringLiteral("right"), spec)) {
                    // The list holds that line no more (as after an entry that empties it): the row spec may name
                    // another now.
                    const QString next = row();
                    if (next == spec) return false;
                    spec = next;
                    continue;
                }
                ++clicks;
                QStringList pressed;
                PollUntil(kMenuShowMs, [&] {
                    pressed = m_control.Ask(QStringLiteral("alarm pressed")).split(u' ');
                    return pressed.value(2).toInt() + pressed.value(3).toInt() >= pressed.value(1).toInt();
                });
                const QString where = QStringLiteral("%1 list, right click %2 on %3").arg(list).arg(clicks).arg(spec);
                if (pressed.value(3).toInt() > before.value(3).toInt()) {
                    std::printf("walk: %s | again: the click found the line no more\n", qPrintable(where));
                    spec = row();
                    continue;
                }
                MenuOutcome menu;
                PollUntil(kMenuShowMs, [&] { return (menu = LastMenu(m_control)).opened > opened; });
                if (pressed.value(2).toInt() <= before.value(2).toInt() || menu.opened == opened) {
                    m_failures << where + QStringLiteral(": given to the line, it opened no menu (") +
                                      pressed.join(u' ') + QStringLiteral(")");
                    return false;
                }
                // Open with its entries, unless the program takes it away meanwhile.
                PollUntil(kMenuShowMs, [&] {
                    if (!OpenMenuEntries(m_control).empty()) return true;
                    return (menu = LastMenu(m_control)).state != MenuOutcome::State::kOpen;
                });
                if (menu.state == MenuOutcome::State::kOpen) return true;
                if (menu.state != MenuOutcome::State::kClosed || menu.takenBy.isEmpty()) {
                    m_failures << where + QStringLiteral(": its menu closed by itself: ") + menu.answer;
                    return false;
                }
                std::printf("walk: %s | again: its menu was taken away by %s\n", qPrintable(where),
                            qPrintable(menu.takenBy));
                spec = row();
            }
            m_failures << QStringLiteral("%1 list: no menu opened on %2 within %3 ms").arg(list, spec).arg(kMenuOpenMs);
            return false;
        };
    }
    // The alarm list's row count.
    int AlarmRows() { return m_control.Ask(QStringLiteral("alarm rows")).section(u' ', 1, 1).toInt(); }
    // The row is in the alarm list and stays for kFreshRows more alarms at least (the count is asked first: a list
    // that empties itself in between shows the row gone).
    bool Lasts(int row) {
        return row > 0 && AlarmRows() <= kFreshRows &&
               m_control.Ask(QStringLiteral("alarm row %1").arg(row)) != QLatin1String("ok -1");
    }
    // A row of the type for the device, pushed by platsim once the alarm list has room for kFreshRows more; its id,
    // 0 when none came.
    int PushRow(const QString& device, int type) {
        // Rows get rising ids: those that come after the newest one now are looked at, each once, however many
        // come at once.
        int newest = 0;
        PollUntil(60000, [&] { return AlarmRows() <= kFreshRows && (newest = NewestRowId()) > 0; });
        int next = newest + 1;
        const QString pushed =
            AskPlatsim(m_run.platsim, QStringLiteral("alarm %1 %2").arg(device).arg(type), QStringLiteral("ok A"));
        if (!pushed.startsWith(QLatin1String("ok A"))) return 0;
        const QString key = pushed.mid(3);
        int row = 0;
        PollUntil(15000, [&] {
            for (newest = NewestRowId(); next <= newest && row == 0; ++next)
                if (RowField(next, 2) == key) row = next;
            return row > 0;
        });
        return row;
    }
    // The id of the alarm list's newest row; 0 when it has none.
    int NewestRowId() { return m_control.Ask(QStringLiteral("alarm newest 0")).section(u' ', 2, 2).toInt(); }
    bool WindowOpens(const QString& name) { return m_control.AskUntilContains(QStringLiteral("windows"), name); }
    bool WindowCloses(const QString& name) {
        return !m_control.AskUntilMatch(QStringLiteral("windows"), [&](const QString& a) { return !a.contains(name); })
                    .contains(name);
    }

    DemoRun& m_run;
    Control& m_control;
    QStringList m_failures;  // clicks the program did not answer with a menu or a window
};

}  // namespace

TEST(EventPaneE2E, EveryMenuEntryAndDoubleClickOfTheListsActs) {
    DemoRun run;
    // Each type comes round once every 33 records: four a second bring the rows the walk waits for sooner, while
    // the windows some types open by themselves still come seldom enough not to land on an open menu.
    const QString failure = run.Start({QStringLiteral("--alarm-rate"), QStringLiteral("4")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    EventPaneWalk pane(run);
    // A failed step leaves the program's own account of it.
    struct ErrorsOnFailure {
        DemoRun& run;
        ~ErrorsOnFailure() {
            if (!::testing::Test::HasFailure()) return;
            run.tarnvik.process.kill();
            run.tarnvik.process.waitForFinished(5000);
            std::printf("tarnvik: %s\n", run.tarnvik.Printed().right(20000).constData());
        }
    } errors{run};

    MenuWalk menus(control);

    // ---- the alarm list's double clicks
    const int pictures = pane.NewestRow(38);
    ASSERT_GT(pictures, 0);
    ASSERT_TRUE(pane.DoubleClick(pictures, QStringLiteral("IDD_DLG_ALARM_PIC")))
        << pane.m_failures.join(u'\n').toStdString();
    menus.Report(QStringLiteral("alarm list"), QStringLiteral("double click on type 38"),
                 QStringLiteral("the alarm picture viewer opened"));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_ALARM_PIC 2000")), "ok");
    ASSERT_TRUE(pane.WindowCloses(QStringLiteral("IDD_DLG_ALARM_PIC")));

    const int picture = pane.NewestRow(130);
    ASSERT_GT(picture, 0);
    if (control.Ask(QStringLiteral("windows")).contains(QLatin1String("CDlgSnapshot"))) {
        ASSERT_EQ(control.Ask(QStringLiteral("clicklater CDlgSnapshot 2000")), "ok");
        ASSERT_TRUE(pane.WindowCloses(QStringLiteral("CDlgSnapshot")));
    }
    ASSERT_TRUE(pane.DoubleClick(picture, QStringLiteral("CDlgSnapshot"))) << pane.m_failures.join(u'\n').toStdString();
    menus.Report(QStringLiteral("alarm list"), QStringLiteral("double click on type 130"),
                 QStringLiteral("the device's picture is shown"));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater CDlgSnapshot 2000")), "ok");

    // Any other type: the vehicles are picked, and the dispatch window carries the alarm's key to them.
    // Types without an end report: their rows stay (an end replaces its start's row).
    const int input = pane.NewestRow(21);
    ASSERT_GT(input, 0) << control.Ask(QStringLiteral("alarm rows")).toStdString() << " / "
                        << control.Ask(QStringLiteral("alarm counts")).toStdString() << " / "
                        << control.Ask(QStringLiteral("windows")).toStdString();
    const QString key = pane.RowField(input, 2);
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(pane.DoubleClick(input, QStringLiteral("IDD_DLG_DEVLIST")))
        << pane.m_failures.join(u'\n').toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("alarm pickertick root")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DEVLIST 1")), "ok");
    const QString dispatch = control.AskUntilMatch(
        QStringLiteral("alarm dispatch"), [](const QString& a) { return a.contains(QLatin1String("visible=1")); });
    EXPECT_TRUE(dispatch.contains(QStringLiteral("given=1 id=") + key + u' ')) << dispatch.toStdString();
    const int targets = dispatch.section(QStringLiteral("targets="), 1).toInt();
    EXPECT_GT(targets, 0) << dispatch.toStdString();  // the online terminals of type 2
    ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_SEND_CMD 1000 meet at the alarm")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 1")), "ok");
    const QString sent = AskPlatsim(run.platsim, QStringLiteral("texts"), QStringLiteral("meet_at_the_alarm"));
    EXPECT_TRUE(sent.contains(QLatin1String("dispatch,"))) << sent.toStdString();
    menus.Report(QStringLiteral("alarm list"), QStringLiteral("double click on type 21"),
                 QStringLiteral("vehicles picked; the dispatch with key %1 reached %2 targets").arg(key).arg(targets));
    // The window holds its Close until the dispatch's results are back, which platsim's receipt of the text does
    // not wait for: the operator closes it once it lets go.
    ASSERT_TRUE(
        control.AskUntilContains(QStringLiteral("widget IDD_DLG_SEND_CMD 2"), QStringLiteral("enabled=1"), 30000))
        << control.Ask(QStringLiteral("rows IDD_DLG_SEND_CMD 1104")).toStdString();
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");

    // ---- the alarm list's menu, on a type-23 row of the walked vehicle that platsim pushes for the walk. The list
    // empties itself when an alarm comes to a full list (120 rows), every 30 s at 4 alarms a second: on a busy
    // machine a walk outlasts a row, and a menu opened on a row that leaves meanwhile acts on nothing. The menu is
    // opened on the row only while the list has room for kFreshRows more alarms; else a new row is pushed.
    QString device;
    int target = 0;
    const MenuWalk::Opener alarmMenu = pane.Menu(QStringLiteral("alarms"), [&] {
        if (!pane.Lasts(target)) target = pane.PushRow(device, 23);
        return QStringLiteral("id=%1").arg(target);
    });
    QString vehicle;
    const auto opens = [&](const QString& window) -> QString {
        return pane.WindowOpens(window) ? QStringLiteral("opens ") + window : QString();
    };
    menus.Expect(33142, [&]() -> QString {
        if (opens(QStringLiteral("IDD_DLG_SEND_CTRL_SET")).isEmpty()) return {};
        control.Ask(QStringLiteral("type IDD_DLG_SEND_CTRL_SET 1013 demo"));
        control.Ask(QStringLiteral("click IDD_DLG_SEND_CTRL_SET 1"));
        // Control 18 to the vehicle's main device.
        const QString expected = u' ' + device + QStringLiteral(",0x00000012,");
        return AskPlatsim(run.platsim, QStringLiteral("controls"), expected).contains(expected)
                   ? QStringLiteral("the clear-alarm control reached the device of ") + vehicle
                   : QString();
    });
    menus.Expect(33069, [&] { return opens(QStringLiteral("IDD_DLG_DB")); });
    menus.Expect(33071, [&] { return opens(QStringLiteral("IDD_DLG_CMD_SEND")); });
    menus.Expect(33121, [&]() -> QString {
        const QString state = control.AskUntilMatch(
            QStringLiteral("voice state"), [](const QString& a) { return a.contains(QLatin1String("running=1")); },
            kMediaEffectMs);
        return state.contains(QLatin1String("running=1")) && state.contains(QStringLiteral("target=") + vehicle)
                   ? QStringLiteral("listening to ") + vehicle
                   : QString();
    });
    menus.Expect(33100, [&]() -> QString {
        const QString snapshot = control.AskUntilMatch(
            QStringLiteral("alarm snapshot"), [](const QString& a) { return a != QLatin1String("ok 0"); },
            kMediaEffectMs);
        return snapshot != QLatin1String("ok 0") ? QStringLiteral("a snapshot was asked for: ") + snapshot : QString();
    });
    // The row the menu was opened on goes; the next opening pushes another.
    menus.Expect(33141, [&]() -> QString {
        return control.AskUntil(QStringLiteral("alarm row %1").arg(target), QStringLiteral("ok -1")) == "ok -1"
                   ? QStringLiteral("the row is gone")
                   : QString();
    });
    menus.Expect(33138, [&]() -> QString {
        return control.AskUntil(QStringLiteral("alarm row %1").arg(target), QStringLiteral("ok -1")) == "ok -1"
                   ? QStringLiteral("every row is gone")
                   : QString();
    });
    menus.ChooseLast({33141, 33138});
    const std::vector<int> gated = {33121, 33100, 33071};

    // A row of a device that can be listened to, take snapshots and take texts: every entry is offered.
    vehicle = QStringLiteral("Bus 102");
    device = FirstDeviceOf(vehicle);
    ASSERT_FALSE(device.isEmpty());
    // The device's features come with its first status, which a busy machine may not have handled yet.
    std::set<int> offered;
    int openings = 0;
    PollUntil(30000, [&] {
        ++openings;
        offered = menus.Offered(alarmMenu);
        return std::all_of(gated.begin(), gated.end(), [&](int id) { return offered.count(id) == 1; });
    });
    std::printf("walk: alarm list menu offered every feature at opening %d\n", openings);
    ASSERT_GT(target, 0);
    EXPECT_EQ(pane.RowField(target, 4), vehicle);
    for (const int id : gated) EXPECT_EQ(offered.count(id), 1u) << id;
    // The right click brought the row's vehicle forward in the device tree.
    menus.Report(QStringLiteral("alarm list"), QStringLiteral("right click"),
                 control.Ask(QStringLiteral("alarm treeselected")) == QStringLiteral("ok ") + vehicle
                     ? QStringLiteral("the tree selects ") + vehicle
                     : QString());
    menus.Subject([&]() -> QString {
        const QString answer = control.Ask(QStringLiteral("alarm row %1").arg(target));
        return answer == QLatin1String("ok -1")
                   ? QString()
                   : QStringLiteral("row %1 (%2), %3 rows").arg(target).arg(answer).arg(pane.AlarmRows());
    });
    menus.Walk(QStringLiteral("alarm list menu, every feature"), alarmMenu);

    // A row of a device without the features of listening and snapshots: they are not offered, the rest acts.
    vehicle = QStringLiteral("Bus 104");
    device = FirstDeviceOf(vehicle);
    ASSERT_FALSE(device.isEmpty());
    target = 0;
    const std::set<int> fewer = menus.Offered(alarmMenu);
    ASSERT_GT(target, 0);
    EXPECT_EQ(fewer.count(33121) + fewer.count(33100), 0u) << vehicle.toStdString();
    menus.Walk(QStringLiteral("alarm list menu, ") + vehicle, alarmMenu);

    // ---- the system events' menu
    const QString lines = control.AskUntilMatch(QStringLiteral("alarm lines events"),
                                                [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 0; });
    ASSERT_GT(lines.section(u' ', 1, 1).toInt(), 0);
    const MenuWalk::Opener eventsMenu = pane.Menu(QStringLiteral("events"), [] { return QStringLiteral("0"); });
    menus.Subject([&]() -> QString {
        const QString answer = control.Ask(QStringLiteral("alarm lines events"));
        return answer.section(u' ', 1, 1).toInt() > 0 ? answer : QString();
    });
    EXPECT_EQ(menus.Offered(eventsMenu), std::set<int>{32873});
    menus.Expect(32873, [&]() -> QString {
        return control.AskUntilMatch(QStringLiteral("alarm lines events"),
                                     [](const QString& a) { return a.section(u' ', 1, 1).toInt() == 0; })
                           .section(u' ', 1, 1)
                           .toInt() == 0
                   ? QStringLiteral("the list is empty")
                   : QString();
    });
    menus.Walk(QStringLiteral("system events menu"), eventsMenu);

    // ---- the monitor list: check boxes and menu, on its first vehicle
    const QString monitor = control.AskUntilMatch(QStringLiteral("alarm lines monitor"),
                                                  [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 2; });
    const QString first = monitor.section(u' ', 2);
    ASSERT_FALSE(first.isEmpty()) << monitor.toStdString();
    const QString line = QStringLiteral("vehicle=") + first;
    const QString state = QStringLiteral("alarm monitor ") + first;
    const auto stateHas = [&](const QString& part) { return control.AskUntilContains(state, part); };
    ASSERT_TRUE(stateHas(QStringLiteral("tracked=1 checked=1 onmap=1")));
    for (const QString& expected :
         {QStringLiteral("tracked=0 checked=0 onmap=0"), QStringLiteral("tracked=1 checked=1 onmap=1")}) {
        ASSERT_TRUE(pane.Press(QStringLiteral("monitor"), QStringLiteral("check"), line));
        menus.Report(QStringLiteral("monitor list"), QStringLiteral("check box"),
                     stateHas(expected) ? expected : QString());
    }

    // The line's menu: untrack and track again (each brings the other), show on the map, remove the line; then
    // the list's menu empties it.
    const auto stateIs = [&](const QString& expected) -> MenuWalk::Check {
        return [&stateHas, expected]() { return stateHas(expected) ? expected : QString(); };
    };
    menus.Expect(32792, stateIs(QStringLiteral("tracked=0 checked=0 onmap=0")));
    menus.Expect(32790, stateIs(QStringLiteral("tracked=1 checked=1 onmap=1")));
    menus.Expect(32796, [&]() -> QString {
        return stateHas(QStringLiteral("onmap=1 selected=1")) &&
                       control.Ask(QStringLiteral("alarm treeselected")) == QStringLiteral("ok ") + first
                   ? QStringLiteral("on the map and selected, the tree selects ") + first
                   : QString();
    });
    menus.Expect(32785, stateIs(QStringLiteral("line=-1")));
    // Emptied; an alarm whose linkage monitors its vehicle may bring one back at once.
    menus.Expect(32788, [&]() -> QString {
        const QString cleared = control.AskUntilMatch(
            QStringLiteral("alarm lines monitor"), [](const QString& a) { return a.section(u' ', 1, 1).toInt() <= 1; });
        return cleared.section(u' ', 1, 1).toInt() <= 1 ? QStringLiteral("the list was emptied") : QString();
    });
    menus.ChooseLast({32785, 32788});
    bool lineGone = false;
    const MenuWalk::Opener monitorMenu = pane.Menu(QStringLiteral("monitor"), [&] {
        lineGone = lineGone || control.Ask(state).contains(QLatin1String("line=-1"));
        return lineGone ? QStringLiteral("0") : line;
    });
    menus.Subject([&]() -> QString {
        const QString answer = control.Ask(lineGone ? QStringLiteral("alarm lines monitor") : state);
        const bool there =
            lineGone ? answer.section(u' ', 1, 1).toInt() > 0 : !answer.contains(QLatin1String("line=-1"));
        return there ? answer : QString();
    });
    menus.Walk(QStringLiteral("monitor list menu"), monitorMenu);
    EXPECT_TRUE(menus.Failures().isEmpty()) << menus.Failures().join(u'\n').toStdString();
    EXPECT_TRUE(pane.m_failures.isEmpty()) << pane.m_failures.join(u'\n').toStdString();

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0) << run.tarnvik.Printed().toStdString();
}
