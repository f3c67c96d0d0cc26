// The live preview's road end to end: the real platsim with its demo video, the real tarnvik logged in as demo.
// A channel double-clicked in the device tree shows the fixture's picture in cell 1, another dragged onto cell
// 5 plays there, the layouts change, a recording leaves a record file, the same channel on the second tab
// opens no second stream nor decoder, and closing all empties the cells. Then every entry of a live cell's menu
// and every button and drop-down entry of the tool row is chosen with the mouse and its effect checked (cells
// closed and reopened, sound asked of platsim, talk-back and listening at its voice server, files, settings), also
// for an account without the privileges that the cell and capture menus' entries are offered by.

#include <QThread>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "E2ESupport.h"
#include "MenuWalk.h"

using namespace e2e;

namespace {

const QString kVehicle = QStringLiteral("Bus 101");

// The fixture's picture in a live cell.
bool ShowsFixture(const QString& answer) {
    return AnswerField(answer, QStringLiteral("mode")) == QLatin1String("0") && RgbShowsFixture(answer);
}

}  // namespace

TEST(PreviewE2E, ChannelsOpenRecordAndCloseInTheGrid) {
    Home place;
    Child platsim;
    QString printed;
    const QString port = StartPlatsim(platsim, {QStringLiteral("--demo")}, &printed);
    ASSERT_FALSE(port.isEmpty()) << printed.toStdString();
    ASSERT_TRUE(SeedLogin(place, port, QStringLiteral("demo"), QStringLiteral("demo")));
    Child tarnvik;
    Control control;
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control)) << tarnvik.Printed().constData();
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN"), 60000),
              "ok IDD_DLG_LOGIN");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1"), 60000), "ok 1");
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu 0 ") + kVehicle,
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));

    // The video page, then a double click on channel 1 of the vehicle: the fixture's pixels show in cell 1 (the
    // question's 15 s only end a run in which they never come, however slow the machine).
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview dblclick")), "ok");
    const QString first = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture);
    EXPECT_TRUE(ShowsFixture(first)) << first.toStdString();

    // Another channel dragged onto cell 5 plays there.
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 4 1 ") + kVehicle), "ok");
    const QString fifth = control.AskUntilMatch(QStringLiteral("preview cell 4"), ShowsFixture);
    EXPECT_TRUE(ShowsFixture(fifth)) << fifth.toStdString();
    EXPECT_EQ(AnswerField(fifth, QStringLiteral("channel")), "1");

    // Layouts 9, 16 and 64 (the demo home offers 64): the first cell stays shown.
    for (const auto& [code, name] : {std::pair{3, "9"}, std::pair{4, "16"}, std::pair{8, "64"}}) {
        const QString answer = control.Ask(QStringLiteral("preview layout %1").arg(code));
        EXPECT_TRUE(answer == QStringLiteral("ok %1").arg(code) || answer == QLatin1String("ok 4")) << name;
        EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 0")), QStringLiteral("visible")), "1") << name;
    }
    ASSERT_EQ(control.Ask(QStringLiteral("preview layout 2")), "ok 2");

    // A recording of cell 1 leaves a non-empty record file under the recording root (<root>/<device>/<date>/).
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 1")), "ok");
    // A file begins at a key frame (the clip has one a loop): recorded once it is there, however late that is.
    EXPECT_TRUE(PollUntil(20000, [&] { return !RecordFiles(place.home).isEmpty(); }));
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 0")), "ok");
    EXPECT_FALSE(RecordFiles(place.home).isEmpty());

    // The same channel on tab 2 shares the stream and its decoder: neither a stream nor a decode is added.
    const QString streams = control.Ask(QStringLiteral("preview streams"));
    const QString decoders = control.Ask(QStringLiteral("preview decoders"));
    ASSERT_NE(decoders, QLatin1String("ok 0"));
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 1")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 0 0 ") + kVehicle), "ok");
    const QString shared = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture);
    EXPECT_TRUE(ShowsFixture(shared)) << shared.toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("preview streams")), streams);
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), decoders);

    // Close all: every cell of every tab empty, no stream left.
    ASSERT_EQ(control.Ask(QStringLiteral("preview closeall")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 0")), QStringLiteral("mode")), "-1");
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 0")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 4")), QStringLiteral("mode")), "-1");
    EXPECT_EQ(control.AskUntil(QStringLiteral("preview streams"), QStringLiteral("ok 0")), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");
    control.Ask(QStringLiteral("quit"));
}

namespace {

// The preview's menus and tool row walked by real mouse input (MenuWalk): every entry is chosen and its effect
// checked and printed, one line each.
class PreviewWalk {
public:
    explicit PreviewWalk(DemoRun& run) : m_run(run), m_control(run.control), m_walk(run.control) {}

    MenuWalk& Menus() { return m_walk; }
    // A right click in the middle of the cell's picture.
    MenuWalk::Opener CellMenu(int cell) {
        return [this, cell] { return m_control.Ask(QStringLiteral("preview rclick %1").arg(cell)) == "ok"; };
    }
    // A click on the tool-row button that drops a menu.
    MenuWalk::Opener ButtonMenu(int button) {
        return [this, button] { return Click(button); };
    }
    bool Click(int button) { return m_control.Ask(QStringLiteral("preview button %1").arg(button)) == "ok"; }
    // The focus on the cell, by a right click whose menu is left unused.
    void Focus(int cell) {
        m_control.Ask(QStringLiteral("preview rclick %1").arg(cell));
        m_control.AskUntilMatch(QStringLiteral("preview menu"),
                                [](const QString& a) { return a.startsWith(QLatin1String("ok ")); });
        for (int i = 0; i < 3 && m_control.Ask(QStringLiteral("preview escape")) == QLatin1String("ok"); ++i)
            QThread::msleep(50);
    }
    // Waits until a field of an answer has the value; true when it has.
    bool Until(const QString& command, const QString& key, const QString& value, int ms = 10000) {
        return AnswerField(m_control.AskUntilMatch(
                               command, [&](const QString& a) { return AnswerField(a, key) == value; }, ms),
                           key) == value;
    }
    bool CellIs(int cell, const QString& key, const QString& value) {
        return Until(QStringLiteral("preview cell %1").arg(cell), key, value);
    }
    bool StateIs(const QString& key, const QString& value) {
        return Until(QStringLiteral("preview state"), key, value);
    }
    // One number of platsim's answer to the command ("ok <key> <n> ..."), once it satisfies pred; -1 when never.
    template <class Pred>
    long long PlatsimCount(const QString& command, const QString& key, Pred pred) {
        long long n = -1;
        for (int tries = 0; tries < 100; ++tries) {
            const QStringList words = AskPlatsim(m_run.platsim, command, QStringLiteral("ok")).split(u' ');
            const qsizetype at = words.indexOf(key);
            n = at > 0 && at + 1 < words.size() ? words[at + 1].toLongLong() : -1;
            if (pred(n)) return n;
            QThread::msleep(100);
        }
        return n;
    }
    // The snapshot viewer opened with a picture; it is closed again.
    bool SnapshotShown() {
        const bool shown = m_control.AskUntilContains(QStringLiteral("preview snapshot"), QStringLiteral("image=1"));
        m_control.Ask(QStringLiteral("preview snapshotclose"));
        return shown;
    }
    // The check of an entry whose effect is a cell's or the grid's state: the text when it shows.
    MenuWalk::Check CellCheck(int cell, const char* key, const char* value, const QString& what) {
        return [this, cell, key, value, what] {
            return CellIs(cell, QLatin1String(key), QLatin1String(value)) ? what : QString();
        };
    }
    // The same for cells 0 and 1 both.
    MenuWalk::Check BothCellsCheck(const char* key, const char* value, const QString& what) {
        return [this, key, value, what] {
            return CellIs(0, QLatin1String(key), QLatin1String(value)) &&
                           CellIs(1, QLatin1String(key), QLatin1String(value))
                       ? what
                       : QString();
        };
    }
    // The same for the focused cell, wherever the focus is.
    MenuWalk::Check FocusCheck(const char* key, const char* value, const QString& what) {
        return [this, key, value, what] {
            const int focus =
                AnswerField(m_control.Ask(QStringLiteral("preview state")), QStringLiteral("focus")).toInt();
            return CellIs(focus, QLatin1String(key), QLatin1String(value))
                       ? QStringLiteral("%1 (cell %2)").arg(what).arg(focus)
                       : QString();
        };
    }
    MenuWalk::Check StateCheck(const char* key, const char* value) {
        return [this, key, value] {
            return StateIs(QLatin1String(key), QLatin1String(value))
                       ? QStringLiteral("%1 is %2").arg(QLatin1String(key), QLatin1String(value))
                       : QString();
        };
    }

    // The effects of the live cell's menu and of the tool row's drop-downs.
    void ExpectEffects() {
        m_walk.Expect(32818, CellCheck(0, "mode", "-1", QStringLiteral("the cell is empty")));
        m_walk.Expect(32972, CellCheck(0, "channel", "0", QStringLiteral("the cell shows channel 1")));
        m_walk.Expect(32973, CellCheck(0, "channel", "1", QStringLiteral("the cell shows channel 2")));
        // Sound: the stream asks platsim for its audio; then off again.
        m_walk.Expect(32819, [this]() -> QString {
            const bool on = CellIs(0, QStringLiteral("sound"), QStringLiteral("1"));
            const long long asked =
                PlatsimCount(QStringLiteral("live"), QStringLiteral("audio"), [](long long n) { return n >= 1; });
            const long long audio =
                PlatsimCount(QStringLiteral("live"), QStringLiteral("audioframes"), [](long long n) { return n > 0; });
            return on && asked >= 1 && audio > 0
                       ? QStringLiteral("sound on, platsim sends the stream's audio (%1 packets)").arg(audio)
                       : QString();
        });
        m_walk.Expect(32870, CellCheck(0, "sound", "0", QStringLiteral("sound off")));
        const MenuWalk::Check snapshot = [this] {
            return SnapshotShown() ? QStringLiteral("the snapshot viewer shows the picture") : QString();
        };
        m_walk.Expect(32820, snapshot);
        m_walk.Expect(32798, snapshot);
        // Local recording: started (the menu then offers its stop), and its stop leaves a record file.
        m_walk.Expect(32880, [this]() -> QString {
            // A file begins at a key frame (the clip has one a loop): recorded once it is there.
            PollUntil(20000, [this] { return !RecordFiles(m_run.place.home).isEmpty(); });
            return ReadState(m_control).value(QStringLiteral("records")) != QLatin1String("0")
                       ? QStringLiteral("recording")
                       : QString();
        });
        m_walk.Expect(32882, [this]() -> QString {
            QStringList files;
            PollUntil(5000, [&] { return !(files = RecordFiles(m_run.place.home)).isEmpty(); });
            return files.isEmpty() ? QString() : QStringLiteral("a record file is left: ") + files.first();
        });
        // Talk-back: the cell offers it for a vehicle whose device talks by push-to-talk, whose settings then open.
        m_walk.Expect(32821, [this]() -> QString {
            return m_control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("CDlgDravoTalkBack"))
                       ? QStringLiteral("the push-to-talk settings open")
                       : QString();
        });
        // Listening reaches platsim's voice server, and while it runs the menu offers its stop.
        m_walk.Expect(32869, [this]() -> QString {
            const bool listening =
                m_control.AskUntilContains(QStringLiteral("voice state"), QStringLiteral("running=1"));
            const long long tone =
                PlatsimCount(QStringLiteral("voice"), QStringLiteral("tone"), [](long long n) { return n > 0; });
            return listening && tone > 0 ? QStringLiteral("platsim sends the channel's tone") : QString();
        });
        m_walk.Keep(32869);
        m_walk.Expect(32868, [this]() -> QString {
            return m_control.AskUntilContains(QStringLiteral("voice state"), QStringLiteral("running=0"))
                       ? QStringLiteral("the listening ends")
                       : QString();
        });
        m_walk.Expect(32824, [this]() -> QString {
            return m_control.AskUntilContains(QStringLiteral("windows"), QStringLiteral("IDD_DLG_VIEW_MGR"))
                       ? QStringLiteral("the polling settings open")
                       : QString();
        });
        // Stream mode and picture aspect.
        m_walk.Expect(32913, StateCheck("viewmode", "0"));
        m_walk.Expect(32914, StateCheck("viewmode", "1"));
        m_walk.Expect(32910, StateCheck("viewsize", "0"));
        m_walk.Expect(32912, StateCheck("viewsize", "1"));
        m_walk.Expect(32911, StateCheck("viewsize", "2"));
        // Cell titles off, then on again (the entry's text says which).
        m_walk.Expect(32961, [this]() -> QString {
            m_titles = m_titles == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
            return StateIs(QStringLiteral("titles"), m_titles) ? QStringLiteral("cell titles ") + m_titles : QString();
        });
        // The tool row's start and stop drop-downs.
        m_walk.Expect(32936, FocusCheck("mode", "0", QStringLiteral("the focused cell plays its channel")));
        m_walk.Expect(32933, BothCellsCheck("mode", "0", QStringLiteral("every cell with a channel plays it")));
        m_walk.Expect(32935, FocusCheck("mode", "-1", QStringLiteral("the focused cell stops")));
        m_walk.Expect(32934, BothCellsCheck("mode", "-1", QStringLiteral("every cell stops")));
        m_walk.Expect(32842, FocusCheck("vehicle", "0", QStringLiteral("the focused cell forgets its channel")));
        m_walk.Expect(32843, BothCellsCheck("vehicle", "0", QStringLiteral("every cell forgets its channel")));
        m_walk.ChooseLast(std::vector<int>{32818});
    }

    // Walks the live cell 0's menu, sub-menus included, after checking what it offers and does not.
    void WalkCellMenu(const QString& name, const std::vector<int>& offered, const std::vector<int>& withheld) {
        const std::set<int> ids = m_walk.Offered(CellMenu(0));
        for (const int id : offered) EXPECT_EQ(ids.count(id), 1u) << id << " is not offered";
        for (const int id : withheld) EXPECT_EQ(ids.count(id), 0u) << id << " is offered";
        m_walk.Walk(name, CellMenu(0));
    }

private:
    DemoRun& m_run;
    Control& m_control;
    MenuWalk m_walk;
    QString m_titles = QStringLiteral("1");
};

}  // namespace

TEST(PreviewE2E, TheCellMenuAndTheToolRowActUnderTheMouse) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    PreviewWalk walk(run);
    MenuWalk& menus = walk.Menus();
    walk.ExpectEffects();
    ASSERT_TRUE(PlayFirstChannelInACell(control, kVehicle));
    ASSERT_TRUE(walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0")));
    ASSERT_TRUE(walk.CellIs(0, QStringLiteral("channel"), QStringLiteral("0")));

    // ---- the live cell's menu; closing the cell comes last
    walk.WalkCellMenu(QStringLiteral("cell menu"), {32818, 32819, 32820, 32880, 32821, 32869, 32824, 32961}, {});

    // ---- the tool row, on the focused cell 0 that remembers its channel
    const QString row = QStringLiteral("tool row");
    const auto report = [&menus, &row](int button, bool effect, const QString& what) {
        menus.Report(row, QString::number(button), effect ? what : QString());
    };
    // Play: frames arrive in the cell again (a picture of it needs one).
    const auto frames = [](const QString& answer) {
        return AnswerField(answer, QStringLiteral("frames")).toLongLong();
    };
    const long long shown = frames(control.Ask(QStringLiteral("preview cell 0")));
    ASSERT_TRUE(walk.Click(1017));
    const bool playing = walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0"));
    const QString cell =
        control.AskUntilMatch(QStringLiteral("preview cell 0"), [&](const QString& a) { return frames(a) > shown; });
    report(1017, playing && frames(cell) > shown, QStringLiteral("the focused cell plays its channel again"));
    for (const char* sound : {"1", "0"}) {
        ASSERT_TRUE(walk.Click(1015));
        report(1015, walk.StateIs(QStringLiteral("sound"), QLatin1String(sound)),
               QStringLiteral("sound %1").arg(QLatin1String(sound)));
    }
    ASSERT_TRUE(walk.Click(1014));
    report(1014, walk.SnapshotShown(), QStringLiteral("the snapshot viewer shows it"));
    // The capture menu (a picture of the cell, and one taken by the device), aspect and stream mode.
    EXPECT_EQ(menus.Offered(walk.ButtonMenu(1091)), (std::set<int>{32820, 32798}));
    menus.Walk(row + QStringLiteral(" capture"), walk.ButtonMenu(1091));
    menus.Walk(row + QStringLiteral(" aspect"), walk.ButtonMenu(1012));
    menus.Walk(row + QStringLiteral(" stream mode"), walk.ButtonMenu(1013));

    // Start and stop: cell 0 stopped by its button, cell 1 playing then stopped, both remembering their channel;
    // the start drop-down plays them again and the stop drop-down stops and clears them.
    ASSERT_TRUE(walk.Click(1018));
    report(1018, walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("-1")),
           QStringLiteral("the focused cell stops"));
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 1 1 ") + kVehicle), "ok");
    ASSERT_TRUE(walk.CellIs(1, QStringLiteral("mode"), QStringLiteral("0")));
    walk.Focus(1);
    ASSERT_TRUE(walk.Click(1018));
    ASSERT_TRUE(walk.CellIs(1, QStringLiteral("mode"), QStringLiteral("-1")));
    walk.Focus(0);
    menus.Walk(row + QStringLiteral(" start"), walk.ButtonMenu(1089));
    menus.Walk(row + QStringLiteral(" stop"), walk.ButtonMenu(1090));

    // Layouts offered for this grid, then the pages of the four-cell layout.
    for (const auto& [button, code] :
         {std::pair{1004, 1}, std::pair{1008, 11}, std::pair{1009, 12}, std::pair{1006, 3}, std::pair{1007, 4},
          std::pair{1403, 6}, std::pair{1402, 8}, std::pair{1404, 10}, std::pair{1005, 2}}) {
        if (!walk.Click(button)) continue;  // not offered for this many cells
        report(button, walk.StateIs(QStringLiteral("layout"), QString::number(code)),
               QStringLiteral("layout %1").arg(code));
    }
    for (const auto& [button, start] : {std::pair{1011, "4"}, std::pair{1010, "0"}}) {
        ASSERT_TRUE(walk.Click(button));
        report(button, walk.StateIs(QStringLiteral("pagestart"), QLatin1String(start)),
               QStringLiteral("the page starts at cell %1").arg(QLatin1String(start)));
    }
    // Full screen: the main window fills the screen (its tool row hidden then).
    ASSERT_TRUE(walk.Click(1412));
    report(1412, walk.StateIs(QStringLiteral("fullscreen"), QStringLiteral("1")), QStringLiteral("full screen"));
    EXPECT_TRUE(menus.Failures().isEmpty()) << menus.Failures().join(u'\n').toStdString();
    control.Ask(QStringLiteral("quit"));
}

TEST(PreviewE2E, AnAccountWithLiveVideoAloneIsOfferedNoSoundTalkBackListeningRecordingOrDeviceSnapshots) {
    // Live video alone: sound (622), talk-back (623), listening (624), local recording (627) and the device's
    // snapshot (625) are withheld.
    DemoRun run;
    const QString failure = run.Start({QStringLiteral("--privileges"), QStringLiteral("621,652")});
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    PreviewWalk walk(run);
    MenuWalk& menus = walk.Menus();
    walk.ExpectEffects();
    ASSERT_TRUE(PlayFirstChannelInACell(run.control, kVehicle));
    ASSERT_TRUE(walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0")));
    // The snapshot is the cell's picture: its first frame must have come.
    const QString cell = run.control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture);
    ASSERT_TRUE(ShowsFixture(cell)) << cell.toStdString();
    EXPECT_EQ(menus.Offered(walk.ButtonMenu(1091)), std::set<int>{32820});
    menus.Walk(QStringLiteral("tool row capture"), walk.ButtonMenu(1091));
    walk.WalkCellMenu(QStringLiteral("cell menu"), {32818, 32820, 32824, 32961}, {32819, 32821, 32869, 32880});
    EXPECT_TRUE(menus.Failures().isEmpty()) << menus.Failures().join(u'\n').toStdString();
    run.control.Ask(QStringLiteral("quit"));
}
