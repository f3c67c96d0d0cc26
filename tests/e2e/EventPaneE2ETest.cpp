// The event pane's lists as the operator works them, end to end: the real platsim pushing its demo alarms and
// the real tarnvik logged in as demo, driven by mouse input on the lists, their menus and the vehicle picker.
// Each double-click route and every menu entry is chosen and its effect checked: a window that opens, a
// command platsim receives, a state the program reports. The walk prints one line per entry.

#include <QRegularExpression>

#include <cstdio>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

void Walked(const QString& entry, const QString& effect) {
    std::printf("walk: %s -> %s\n", qPrintable(entry), qPrintable(effect));
    std::fflush(stdout);
}

bool IsOk(const QString& answer) {
    return answer == QLatin1String("ok") || answer.startsWith(QLatin1String("ok "));
}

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
    // arrive.
    bool Press(const QString& list, const QString& how, const QString& row) {
        const QString press = QStringLiteral("alarm press %1 %2 %3").arg(list, how, row);
        return m_control.AskUntilMatch(
                   press,
                   [&](const QString& a) {
                       if (a == QLatin1String("ok")) return true;
                       m_control.Ask(QStringLiteral("alarm tab ") + list);
                       return false;
                   },
                   10000) == QLatin1String("ok");
    }
    // Right-clicks the line and waits for its menu; the menu's commands.
    QStringList OpenMenu(const QString& list, const QString& row) {
        if (!Press(list, QStringLiteral("right"), row)) return {};
        const QString menu = m_control.AskUntilMatch(QStringLiteral("alarm menu"), IsOk, 10000);
        return IsOk(menu) ? menu.mid(3).split(u' ', Qt::SkipEmptyParts) : QStringList();
    }
    // Clicks the open menu's entry; true once the menu closed.
    bool Pick(const QString& command) {
        if (m_control.Ask(QStringLiteral("alarm pick ") + command) != QLatin1String("ok")) return false;
        return !IsOk(m_control.AskUntilMatch(QStringLiteral("alarm menu"), [](const QString& a) { return !IsOk(a); }));
    }
    bool WindowOpens(const QString& name) { return m_control.AskUntilContains(QStringLiteral("windows"), name); }
    bool WindowCloses(const QString& name) {
        return !m_control.AskUntilMatch(QStringLiteral("windows"), [&](const QString& a) { return !a.contains(name); })
                    .contains(name);
    }

    DemoRun& m_run;
    Control& m_control;
};

}  // namespace

TEST(EventPaneE2E, EveryMenuEntryAndDoubleClickOfTheListsActs) {
    DemoRun run;
    const QString failure = run.Start({QStringLiteral("--alarm-rate"), QStringLiteral("2")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    EventPaneWalk walk(run);
    // A failed step leaves the program's own account of it.
    struct ErrorsOnFailure {
        DemoRun& run;
        ~ErrorsOnFailure() {
            if (!::testing::Test::HasFailure()) return;
            run.tarnvik.process.kill();
            run.tarnvik.process.waitForFinished(5000);
            std::printf("tarnvik: %s\n", run.tarnvik.process.readAllStandardError().right(20000).constData());
        }
    } errors{run};

    // ---- the alarm list's double clicks
    const int pictures = walk.NewestRow(38);
    ASSERT_GT(pictures, 0);
    ASSERT_TRUE(walk.Press(QStringLiteral("alarms"), QStringLiteral("double"), QStringLiteral("id=%1").arg(pictures)));
    ASSERT_TRUE(walk.WindowOpens(QStringLiteral("IDD_DLG_ALARM_PIC")));
    Walked(QStringLiteral("alarm list: double click on type 38"), QStringLiteral("the alarm picture viewer opened"));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_ALARM_PIC 2000")), "ok");
    ASSERT_TRUE(walk.WindowCloses(QStringLiteral("IDD_DLG_ALARM_PIC")));

    const int picture = walk.NewestRow(130);
    ASSERT_GT(picture, 0);
    if (control.Ask(QStringLiteral("windows")).contains(QLatin1String("CDlgSnapshot"))) {
        ASSERT_EQ(control.Ask(QStringLiteral("clicklater CDlgSnapshot 2000")), "ok");
        ASSERT_TRUE(walk.WindowCloses(QStringLiteral("CDlgSnapshot")));
    }
    ASSERT_TRUE(walk.Press(QStringLiteral("alarms"), QStringLiteral("double"), QStringLiteral("id=%1").arg(picture)));
    ASSERT_TRUE(walk.WindowOpens(QStringLiteral("CDlgSnapshot")));
    Walked(QStringLiteral("alarm list: double click on type 130"), QStringLiteral("the device's picture is shown"));
    ASSERT_EQ(control.Ask(QStringLiteral("clicklater CDlgSnapshot 2000")), "ok");

    // Any other type: the vehicles are picked, and the dispatch window carries the alarm's key to them.
    // Types without an end report: their rows stay (an end replaces its start's row).
    const int input = walk.NewestRow(21);
    ASSERT_GT(input, 0) << control.Ask(QStringLiteral("alarm rows")).toStdString() << " / "
                        << control.Ask(QStringLiteral("alarm counts")).toStdString() << " / "
                        << control.Ask(QStringLiteral("windows")).toStdString();
    const QString key = walk.RowField(input, 2);
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(walk.Press(QStringLiteral("alarms"), QStringLiteral("double"), QStringLiteral("id=%1").arg(input)));
    ASSERT_TRUE(walk.WindowOpens(QStringLiteral("IDD_DLG_DEVLIST")));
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
    Walked(QStringLiteral("alarm list: double click on type 21"),
           QStringLiteral("vehicles picked; the dispatch with key %1 reached %2 targets").arg(key).arg(targets));
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CMD 2")), "ok");

    // ---- the alarm list's menu on a row of a device that can be listened to, take snapshots and take texts
    int row = 0;
    QStringList items;
    control.AskUntilMatch(
        QStringLiteral("alarm newest 23"),
        [&](const QString& a) {
            row = a.section(u' ', 1, 1).toInt();
            items = control.Ask(QStringLiteral("alarm items %1").arg(row)).mid(3).split(u' ', Qt::SkipEmptyParts);
            return items.contains(QStringLiteral("33121")) && items.contains(QStringLiteral("33100")) &&
                   items.contains(QStringLiteral("33071")) && items.contains(QStringLiteral("33069"));
        },
        60000);
    ASSERT_TRUE(items.contains(QStringLiteral("33071"))) << items.join(u' ').toStdString();
    const QString vehicle = walk.RowField(row, 4);
    const QString id = QStringLiteral("id=%1").arg(row);
    // The destructive entries last.
    QStringList order = items;
    order.removeAll(QStringLiteral("33141"));
    order.removeAll(QStringLiteral("33138"));
    order << QStringLiteral("33141") << QStringLiteral("33138");
    for (const QString& command : order) {
        int target = row;
        if (command == QLatin1String("33138")) {
            target = walk.NewestRow(23);  // the first row is gone by now
        }
        const QStringList menu = walk.OpenMenu(QStringLiteral("alarms"), QStringLiteral("id=%1").arg(target));
        ASSERT_TRUE(menu.contains(command)) << command.toStdString() << ": " << menu.join(u' ').toStdString() << " / "
                                            << control.Ask(QStringLiteral("alarm row %1").arg(target)).toStdString();
        if (command == order.first()) {
            // The right click brought the row's vehicle forward in the device tree.
            EXPECT_EQ(control.Ask(QStringLiteral("alarm treeselected")), QStringLiteral("ok ") + vehicle);
            Walked(QStringLiteral("alarm list: right click"), QStringLiteral("the tree selects ") + vehicle);
        }
        ASSERT_TRUE(walk.Pick(command)) << command.toStdString();
        QString effect;
        if (command == QLatin1String("33142")) {
            ASSERT_TRUE(walk.WindowOpens(QStringLiteral("IDD_DLG_SEND_CTRL_SET")))
                << control.Ask(QStringLiteral("alarm row %1").arg(target)).toStdString() << " / "
                << control.Ask(QStringLiteral("alarm rows")).section(u'|', 0, 0).toStdString() << " / "
                << control.Ask(QStringLiteral("windows")).toStdString();
            ASSERT_EQ(control.Ask(QStringLiteral("type IDD_DLG_SEND_CTRL_SET 1013 demo")), "ok");
            ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_SEND_CTRL_SET 1")), "ok");
            // Control 18 to the vehicle's main device.
            const QString expected = QStringLiteral(",0x00000012,");
            EXPECT_TRUE(AskPlatsim(run.platsim, QStringLiteral("controls"), expected).contains(expected));
            effect = QStringLiteral("the clear-alarm control reached the device of ") + vehicle;
        } else if (command == QLatin1String("33069")) {
            ASSERT_TRUE(walk.WindowOpens(QStringLiteral("IDD_DLG_DB")));
            ASSERT_EQ(control.Ask(QStringLiteral("clicklater IDD_DLG_DB 2000")), "ok");
            ASSERT_TRUE(walk.WindowCloses(QStringLiteral("IDD_DLG_DB")));
            effect = QStringLiteral("the alarm-handling window opened");
        } else if (command == QLatin1String("33121")) {
            const QString state = control.AskUntilMatch(
                QStringLiteral("voice state"), [](const QString& a) { return a.contains(QLatin1String("running=1")); });
            EXPECT_TRUE(state.contains(QStringLiteral("target=") + vehicle)) << state.toStdString();
            ASSERT_EQ(control.Ask(QStringLiteral("voice stop")), "ok");
            effect = QStringLiteral("listening to ") + vehicle;
        } else if (command == QLatin1String("33100")) {
            EXPECT_NE(control.AskUntilMatch(QStringLiteral("alarm snapshot"),
                                            [](const QString& a) { return a != QLatin1String("ok 0"); }),
                      QStringLiteral("ok 0"));
            effect = QStringLiteral("a snapshot was asked for");
        } else if (command == QLatin1String("33071")) {
            ASSERT_TRUE(walk.WindowOpens(QStringLiteral("IDD_DLG_CMD_SEND")));
            ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_CMD_SEND 2")), "ok");
            effect = QStringLiteral("the text window opened");
        } else if (command == QLatin1String("33141")) {
            EXPECT_EQ(control.AskUntil(QStringLiteral("alarm row %1").arg(row), QStringLiteral("ok -1")),
                      QStringLiteral("ok -1"));
            effect = QStringLiteral("the row is gone");
        } else if (command == QLatin1String("33138")) {
            EXPECT_EQ(control.AskUntil(QStringLiteral("alarm row %1").arg(target), QStringLiteral("ok -1")),
                      QStringLiteral("ok -1"));
            effect = QStringLiteral("every row is gone");
        }
        ASSERT_FALSE(effect.isEmpty()) << "no effect checked for " << command.toStdString();
        Walked(QStringLiteral("alarm list menu: ") + command, effect);
    }

    // ---- the system events' menu
    const QString lines = control.AskUntilMatch(QStringLiteral("alarm lines events"),
                                                [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 0; });
    ASSERT_GT(lines.section(u' ', 1, 1).toInt(), 0);
    ASSERT_EQ(walk.OpenMenu(QStringLiteral("events"), QStringLiteral("0")), QStringList{QStringLiteral("32873")});
    ASSERT_TRUE(walk.Pick(QStringLiteral("32873")));
    EXPECT_EQ(control
                  .AskUntilMatch(QStringLiteral("alarm lines events"),
                                 [](const QString& a) { return a.section(u' ', 1, 1).toInt() == 0; })
                  .section(u' ', 1, 1)
                  .toInt(),
              0);
    Walked(QStringLiteral("system events menu: 32873"), QStringLiteral("the list is empty"));

    // ---- the monitor list: check boxes and menu, on its first vehicle
    const QString monitor = control.AskUntilMatch(QStringLiteral("alarm lines monitor"),
                                                  [](const QString& a) { return a.section(u' ', 1, 1).toInt() > 2; });
    const QString first = monitor.section(u' ', 2);
    ASSERT_FALSE(first.isEmpty()) << monitor.toStdString();
    const QString line = QStringLiteral("vehicle=") + first;
    const QString state = QStringLiteral("alarm monitor ") + first;
    const auto expectState = [&](const QString& part) {
        EXPECT_TRUE(control.AskUntilContains(state, part))
            << part.toStdString() << ": " << control.Ask(state).toStdString();
    };
    ASSERT_TRUE(control.AskUntilContains(state, QStringLiteral("tracked=1 checked=1 onmap=1")));
    ASSERT_TRUE(walk.Press(QStringLiteral("monitor"), QStringLiteral("check"), line));
    expectState(QStringLiteral("tracked=0 checked=0 onmap=0"));
    Walked(QStringLiteral("monitor list: check box cleared"), QStringLiteral("the vehicle left the map"));
    ASSERT_TRUE(walk.Press(QStringLiteral("monitor"), QStringLiteral("check"), line));
    expectState(QStringLiteral("tracked=1 checked=1 onmap=1"));
    Walked(QStringLiteral("monitor list: check box ticked"), QStringLiteral("the vehicle is on the map again"));

    const struct {
        const char* command;
        const char* effect;
    } entries[] = {{"32792", "tracked=0 checked=0 onmap=0"},
                   {"32790", "tracked=1 checked=1 onmap=1"},
                   {"32796", "onmap=1 selected=1"},
                   {"32785", "line=-1"}};
    for (const auto& entry : entries) {
        const QStringList menu = walk.OpenMenu(QStringLiteral("monitor"), line);
        ASSERT_TRUE(menu.contains(QLatin1String(entry.command)))
            << entry.command << ": " << menu.join(u' ').toStdString();
        ASSERT_TRUE(walk.Pick(QLatin1String(entry.command)));
        expectState(QLatin1String(entry.effect));
        QString effect = QLatin1String(entry.effect);
        if (QLatin1String(entry.command) == QLatin1String("32796")) {
            EXPECT_EQ(control.Ask(QStringLiteral("alarm treeselected")), QStringLiteral("ok ") + first);
            effect += QStringLiteral(", the tree selects ") + first;
        }
        Walked(QStringLiteral("monitor list menu: %1").arg(QLatin1String(entry.command)), effect);
    }
    const QStringList menu = walk.OpenMenu(QStringLiteral("monitor"), QStringLiteral("0"));
    ASSERT_TRUE(menu.contains(QStringLiteral("32788"))) << menu.join(u' ').toStdString();
    ASSERT_TRUE(walk.Pick(QStringLiteral("32788")));
    // Emptied; an alarm whose linkage monitors its vehicle may bring one back at once.
    const QString cleared = control.AskUntilMatch(QStringLiteral("alarm lines monitor"),
                                                  [](const QString& a) { return a.section(u' ', 1, 1).toInt() <= 1; });
    EXPECT_LE(cleared.section(u' ', 1, 1).toInt(), 1) << cleared.toStdString();
    Walked(QStringLiteral("monitor list menu: 32788"), QStringLiteral("the list was emptied"));

    ASSERT_EQ(control.Ask(QStringLiteral("quit")), "ok");
    ASSERT_TRUE(run.tarnvik.process.waitForFinished(20000));
    EXPECT_EQ(run.tarnvik.process.exitCode(), 0) << run.tarnvik.process.readAllStandardError().toStdString();
}
