// The live preview's road end to end: the real platsim with its demo video, the real tarnvik logged in as demo.
// A channel double-clicked in the device tree shows the fixture's picture in cell 1, another dragged onto cell
// 5 plays there, the layouts change, a recording leaves a record file, the same channel on the second tab
// opens no second stream nor decoder, and closing all empties the cells. Then every entry of a live cell's menu
// and every button and drop-down entry of the tool row is chosen with the mouse and its effect checked (cells
// closed and reopened, sound asked of platsim, talk-back and listening at its voice server, files, settings).

#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "E2ESupport.h"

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
    ASSERT_TRUE(StartTarnvik(place, tarnvik, control)) << tarnvik.process.readAllStandardError().constData();
    ASSERT_EQ(control.AskUntil(QStringLiteral("windows"), QStringLiteral("ok IDD_DLG_LOGIN")), "ok IDD_DLG_LOGIN");
    ASSERT_EQ(control.Ask(QStringLiteral("click IDD_DLG_LOGIN 1")), "ok");
    ASSERT_EQ(control.AskUntil(QStringLiteral("started"), QStringLiteral("ok 1")), "ok 1");
    ASSERT_TRUE(control
                    .AskUntilMatch(QStringLiteral("treemenu 0 ") + kVehicle,
                                   [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); })
                    .startsWith(QStringLiteral("ok ")));

    // The video page, then a double click on channel 1 of the vehicle: the fixture's pixels in cell 1 within 3 s.
    ASSERT_EQ(control.Ask(QStringLiteral("preview page 0")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview dblclick")), "ok");
    const QString first = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture, 3000);
    EXPECT_TRUE(ShowsFixture(first)) << first.toStdString();

    // Another channel dragged onto cell 5 plays there.
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 4 1 ") + kVehicle), "ok");
    const QString fifth = control.AskUntilMatch(QStringLiteral("preview cell 4"), ShowsFixture, 5000);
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
    QThread::msleep(3000);
    ASSERT_EQ(control.Ask(QStringLiteral("preview record 0 0")), "ok");
    QStringList files;
    for (int waited = 0; waited < 5000 && files.isEmpty(); waited += 200) {
        files = RecordFiles(place.home);
        if (files.isEmpty()) QThread::msleep(200);
    }
    EXPECT_FALSE(files.isEmpty());

    // The same channel on tab 2 shares the stream and its decoder: neither a stream nor a decode is added.
    const QString streams = control.Ask(QStringLiteral("preview streams"));
    const QString decoders = control.Ask(QStringLiteral("preview decoders"));
    ASSERT_NE(decoders, QLatin1String("ok 0"));
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 1")), "ok");
    ASSERT_EQ(control.Ask(QStringLiteral("preview drop 0 0 ") + kVehicle), "ok");
    const QString shared = control.AskUntilMatch(QStringLiteral("preview cell 0"), ShowsFixture, 5000);
    EXPECT_TRUE(ShowsFixture(shared)) << shared.toStdString();
    EXPECT_EQ(control.Ask(QStringLiteral("preview streams")), streams);
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), decoders);

    // Close all: every cell of every tab empty, no stream left.
    ASSERT_EQ(control.Ask(QStringLiteral("preview closeall")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 0")), QStringLiteral("mode")), "-1");
    ASSERT_EQ(control.Ask(QStringLiteral("preview tab 0")), "ok");
    EXPECT_EQ(AnswerField(control.Ask(QStringLiteral("preview cell 4")), QStringLiteral("mode")), "-1");
    EXPECT_EQ(control.AskUntil(QStringLiteral("preview streams"), QStringLiteral("ok 0"), 5000), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("preview decoders")), "ok 0");
    EXPECT_EQ(control.Ask(QStringLiteral("missing")), "ok texts= images=");
    control.Ask(QStringLiteral("quit"));
}

namespace {

// The preview's menus and tool row walked by real mouse input: every entry is chosen and its effect checked and
// printed, one line each.
class PreviewWalk {
public:
    explicit PreviewWalk(DemoRun& run) : m_control(run.control), m_platsim(run.platsim) {}

    // The entries' command ids ("!" before a disabled one, "sub" for a sub-menu) of the menu a right click on the
    // cell opens.
    QStringList CellMenu(int cell) {
        return m_control.Ask(QStringLiteral("preview rclick %1").arg(cell)) == QLatin1String("ok") ? OpenMenu()
                                                                                                   : QStringList();
    }
    // The same for the menu a tool-row button drops.
    QStringList ButtonMenu(int button) { return Click(button) ? OpenMenu() : QStringList(); }
    // Opens the n-th sub-menu of the open menu; its entries.
    QStringList SubMenu(int n) {
        const QStringList parent = OpenMenu();
        if (!Pick(QStringLiteral("sub%1").arg(n))) return {};
        QStringList entries;
        for (int waited = 0; waited < 5000; waited += 50) {
            entries = OpenMenu();
            if (!entries.isEmpty() && entries != parent) return entries;
            QThread::msleep(50);
        }
        return {};
    }
    // In the open menu, opens the sub-menu whose entries hold the command; its entries, or none (every menu
    // closed then).
    QStringList SubMenuHolding(const QStringList& menu, const QString& command) {
        const int subs = static_cast<int>(menu.count(QStringLiteral("sub")));
        for (int n = 0; n < subs; ++n) {
            const QStringList entries = SubMenu(n);
            if (entries.contains(command)) return entries;
            // Escape closes the sub-menu only.
            m_control.Ask(QStringLiteral("preview escape"));
            for (int waited = 0; waited < 5000 && OpenMenu() != menu; waited += 50) QThread::msleep(50);
        }
        Escape();
        return {};
    }
    bool Pick(const QString& which) { return m_control.Ask(QStringLiteral("preview pick ") + which) == "ok"; }
    bool Click(int button) { return m_control.Ask(QStringLiteral("preview button %1").arg(button)) == "ok"; }
    // Closes the open menus without a choice.
    void Escape() {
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
            const QStringList words = AskPlatsim(m_platsim, command, QStringLiteral("ok")).split(u' ');
            const qsizetype at = words.indexOf(key);
            n = at > 0 && at + 1 < words.size() ? words[at + 1].toLongLong() : -1;
            if (pred(n)) return n;
            QThread::msleep(100);
        }
        return n;
    }
    // Chooses the entry of the cell's menu; the window it opens is closed again.
    void WalkToWindow(int cell, const QString& where, const QString& entry, const QString& window,
                      const QString& what) {
        CellMenu(cell);
        ASSERT_TRUE(Pick(entry));
        Walked(where, entry, m_control.AskUntilContains(QStringLiteral("windows"), window), what);
        m_control.Ask(QStringLiteral("command %1 16 0 0").arg(window));
        m_control.AskUntilMatch(QStringLiteral("windows"), [&](const QString& a) { return !a.contains(window); });
    }
    // The snapshot viewer opened with a picture; it is closed again.
    bool SnapshotShown() {
        const bool shown = m_control.AskUntilContains(QStringLiteral("preview snapshot"), QStringLiteral("image=1"));
        m_control.Ask(QStringLiteral("preview snapshotclose"));
        return shown;
    }
    // Records the entry as walked with its effect; an entry without one fails the walk.
    void Walked(const QString& where, const QString& entry, bool effect, const QString& what) {
        std::printf("walk %s %s: %s%s\n", qPrintable(where), qPrintable(entry), qPrintable(what),
                    effect ? "" : " (NO EFFECT)");
        std::fflush(stdout);
        EXPECT_TRUE(effect) << where.toStdString() << " " << entry.toStdString() << ": " << what.toStdString();
        m_walked << entry;
    }
    const QStringList& WalkedEntries() const { return m_walked; }

private:
    QStringList OpenMenu(int ms = 5000) {
        const QString answer = m_control.AskUntilMatch(
            QStringLiteral("preview menu"), [](const QString& a) { return a.startsWith(QStringLiteral("ok ")); }, ms);
        if (!answer.startsWith(QStringLiteral("ok "))) return {};
        QStringList ids;
        for (const QString& entry : answer.mid(3).split(u'|', Qt::SkipEmptyParts))
            ids << (entry.startsWith(QStringLiteral("sub:")) ? QStringLiteral("sub") : entry.section(u':', 0, 0));
        return ids;
    }

    Control& m_control;
    Child& m_platsim;
    QStringList m_walked;
};

}  // namespace

TEST(PreviewE2E, TheCellMenuAndTheToolRowActUnderTheMouse) {
    DemoRun run;
    const QString failure = run.Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    Control& control = run.control;
    PreviewWalk walk(run);
    ASSERT_TRUE(PlayFirstChannelInACell(control, kVehicle));
    ASSERT_TRUE(walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0")));
    ASSERT_TRUE(walk.CellIs(0, QStringLiteral("channel"), QStringLiteral("0")));
    const QString cellMenu = QStringLiteral("cell-menu");

    // ---- the live cell's menu
    const QStringList live = walk.CellMenu(0);
    walk.Escape();
    for (const char* id : {"32818", "32819", "32820", "32880", "32821", "32869", "32824", "32961"})
        EXPECT_TRUE(live.contains(QLatin1String(id))) << id << " missing from " << live.join(u' ').toStdString();

    // Another channel from the channel sub-menu, and back.
    if (walk.SubMenuHolding(walk.CellMenu(0), QStringLiteral("32973")).isEmpty()) {
        walk.Escape();
    } else {
        ASSERT_TRUE(walk.Pick(QStringLiteral("32973")));
        walk.Walked(cellMenu, QStringLiteral("32973"), walk.CellIs(0, QStringLiteral("channel"), QStringLiteral("1")),
                    QStringLiteral("the cell shows channel 2"));
        walk.SubMenuHolding(walk.CellMenu(0), QStringLiteral("32972"));
        ASSERT_TRUE(walk.Pick(QStringLiteral("32972")));
        walk.Walked(cellMenu, QStringLiteral("32972"), walk.CellIs(0, QStringLiteral("channel"), QStringLiteral("0")),
                    QStringLiteral("the cell shows channel 1 again"));
        ASSERT_TRUE(walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0")));
    }

    // Sound: the stream asks platsim for its audio; then off again.
    walk.CellMenu(0);
    ASSERT_TRUE(walk.Pick(QStringLiteral("32819")));
    const bool soundOn = walk.CellIs(0, QStringLiteral("sound"), QStringLiteral("1"));
    const long long asked =
        walk.PlatsimCount(QStringLiteral("live"), QStringLiteral("audio"), [](long long n) { return n >= 1; });
    const long long audio =
        walk.PlatsimCount(QStringLiteral("live"), QStringLiteral("audioframes"), [](long long n) { return n > 0; });
    walk.Walked(cellMenu, QStringLiteral("32819"), soundOn && asked >= 1 && audio > 0,
                QStringLiteral("sound on, platsim sends the stream's audio (%1 packets)").arg(audio));
    ASSERT_TRUE(walk.CellMenu(0).contains(QStringLiteral("32870")));
    ASSERT_TRUE(walk.Pick(QStringLiteral("32870")));
    walk.Walked(cellMenu, QStringLiteral("32870"), walk.CellIs(0, QStringLiteral("sound"), QStringLiteral("0")),
                QStringLiteral("sound off"));

    // A picture of the cell in the snapshot viewer.
    walk.CellMenu(0);
    ASSERT_TRUE(walk.Pick(QStringLiteral("32820")));
    walk.Walked(cellMenu, QStringLiteral("32820"), walk.SnapshotShown(),
                QStringLiteral("the snapshot viewer shows it"));

    // Local recording: started, the menu then offers its stop, which leaves a record file.
    walk.CellMenu(0);
    ASSERT_TRUE(walk.Pick(QStringLiteral("32880")));
    const QStringList recording = walk.CellMenu(0);
    walk.Walked(cellMenu, QStringLiteral("32880"), recording.contains(QStringLiteral("32882")),
                QStringLiteral("recording; the menu offers its stop"));
    QThread::msleep(3500);  // a file starts at a key frame: the clip has one a loop
    ASSERT_TRUE(walk.Pick(QStringLiteral("32882")));
    QStringList files;
    for (int waited = 0; waited < 5000 && files.isEmpty(); waited += 200) {
        files = RecordFiles(run.place.home);
        if (files.isEmpty()) QThread::msleep(200);
    }
    walk.Walked(cellMenu, QStringLiteral("32882"), !files.isEmpty(), QStringLiteral("a record file is left"));

    // Talk-back: the cell offers it for a vehicle whose device talks by push-to-talk, whose settings then open.
    walk.WalkToWindow(0, cellMenu, QStringLiteral("32821"), QStringLiteral("CDlgDravoTalkBack"),
                      QStringLiteral("the push-to-talk settings open"));

    // Listening reaches platsim's voice server, and while it runs the menu offers its stop.
    walk.CellMenu(0);
    ASSERT_TRUE(walk.Pick(QStringLiteral("32869")));
    const bool listening = control.AskUntilContains(QStringLiteral("voice state"), QStringLiteral("running=1"));
    const long long tone =
        walk.PlatsimCount(QStringLiteral("voice"), QStringLiteral("tone"), [](long long n) { return n > 0; });
    walk.Walked(cellMenu, QStringLiteral("32869"),
                listening && tone > 0 && walk.CellMenu(0).contains(QStringLiteral("32868")),
                QStringLiteral("platsim sends the channel's tone; the menu offers its stop"));
    ASSERT_TRUE(walk.Pick(QStringLiteral("32868")));
    walk.Walked(cellMenu, QStringLiteral("32868"),
                control.AskUntilContains(QStringLiteral("voice state"), QStringLiteral("running=0")),
                QStringLiteral("the listening ends"));

    // The polling settings of the cell open.
    walk.WalkToWindow(0, cellMenu, QStringLiteral("32824"), QStringLiteral("IDD_DLG_VIEW_MGR"),
                      QStringLiteral("the polling settings open"));

    // Stream mode and picture aspect from their sub-menus; every entry, the first last.
    for (const auto& [command, key, value] :
         {std::tuple{"32914", "viewmode", "1"}, std::tuple{"32913", "viewmode", "0"},
          std::tuple{"32912", "viewsize", "1"}, std::tuple{"32911", "viewsize", "2"},
          std::tuple{"32910", "viewsize", "0"}}) {
        ASSERT_FALSE(walk.SubMenuHolding(walk.CellMenu(0), QLatin1String(command)).isEmpty()) << command;
        ASSERT_TRUE(walk.Pick(QLatin1String(command)));
        walk.Walked(cellMenu, QLatin1String(command), walk.StateIs(QLatin1String(key), QLatin1String(value)),
                    QStringLiteral("%1 is %2").arg(QLatin1String(key), QLatin1String(value)));
    }

    // Cell titles off and on.
    for (const char* titles : {"0", "1"}) {
        walk.CellMenu(0);
        ASSERT_TRUE(walk.Pick(QStringLiteral("32961")));
        walk.Walked(cellMenu, QStringLiteral("32961"), walk.StateIs(QStringLiteral("titles"), QLatin1String(titles)),
                    QStringLiteral("cell titles %1").arg(QLatin1String(titles)));
    }

    // Close: the cell is empty.
    walk.CellMenu(0);
    ASSERT_TRUE(walk.Pick(QStringLiteral("32818")));
    walk.Walked(cellMenu, QStringLiteral("32818"), walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("-1")),
                QStringLiteral("the cell is empty"));
    for (const QString& entry : live) {
        if (entry == QLatin1String("sub")) continue;
        EXPECT_TRUE(walk.WalkedEntries().contains(entry)) << entry.toStdString() << " was not walked";
    }

    // ---- the tool row, on the focused cell 0 that remembers its channel
    const QString row = QStringLiteral("tool-row");
    ASSERT_TRUE(walk.Click(1017));
    walk.Walked(row, QStringLiteral("1017"), walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("0")),
                QStringLiteral("the focused cell plays its channel again"));
    for (const char* sound : {"1", "0"}) {
        ASSERT_TRUE(walk.Click(1015));
        walk.Walked(row, QStringLiteral("1015"), walk.StateIs(QStringLiteral("sound"), QLatin1String(sound)),
                    QStringLiteral("sound %1").arg(QLatin1String(sound)));
    }
    ASSERT_TRUE(walk.Click(1014));
    walk.Walked(row, QStringLiteral("1014"), walk.SnapshotShown(), QStringLiteral("the snapshot viewer shows it"));
    // The capture menu: a picture of the cell, and one taken by the device.
    for (const char* command : {"32820", "32798"}) {
        const QStringList menu = walk.ButtonMenu(1091);
        if (!menu.contains(QLatin1String(command))) {
            walk.Escape();
            ADD_FAILURE() << command << " missing from the capture menu " << menu.join(u' ').toStdString();
            continue;
        }
        ASSERT_TRUE(walk.Pick(QLatin1String(command)));
        walk.Walked(row, QStringLiteral("1091 ") + command, walk.SnapshotShown(),
                    QStringLiteral("the snapshot viewer shows the picture"));
    }
    // Aspect and stream-mode menus.
    for (const auto& [button, command, key, value] :
         {std::tuple{1012, "32911", "viewsize", "2"}, std::tuple{1012, "32912", "viewsize", "1"},
          std::tuple{1012, "32910", "viewsize", "0"}, std::tuple{1013, "32914", "viewmode", "1"},
          std::tuple{1013, "32913", "viewmode", "0"}}) {
        ASSERT_TRUE(walk.ButtonMenu(button).contains(QLatin1String(command))) << button << " " << command;
        ASSERT_TRUE(walk.Pick(QLatin1String(command)));
        walk.Walked(row, QStringLiteral("%1 %2").arg(button).arg(QLatin1String(command)),
                    walk.StateIs(QLatin1String(key), QLatin1String(value)),
                    QStringLiteral("%1 is %2").arg(QLatin1String(key), QLatin1String(value)));
    }
    // Stop, start and clear, by the buttons and their menus.
    ASSERT_TRUE(walk.Click(1018));
    walk.Walked(row, QStringLiteral("1018"), walk.CellIs(0, QStringLiteral("mode"), QStringLiteral("-1")),
                QStringLiteral("the focused cell stops"));
    struct Step {
        int button;
        const char* command;
        int cell;
        const char* key;
        const char* value;
        const char* what;
    };
    for (const Step& s : {Step{1089, "32933", 0, "mode", "0", "every cell with a channel plays it"},
                          Step{1090, "32935", 0, "mode", "-1", "the focused cell stops"},
                          Step{1089, "32936", 0, "mode", "0", "the focused cell plays its channel"},
                          Step{1090, "32934", 1, "mode", "-1", "every cell stops"},
                          Step{1090, "32842", 0, "vehicle", "0", "the focused cell forgets its channel"},
                          Step{1090, "32843", 1, "vehicle", "0", "every cell forgets its channel"}}) {
        // Stop all and clear all need a second cell that plays, then remembers, a channel.
        if (QLatin1String(s.command) == QLatin1String("32934")) {
            ASSERT_EQ(control.Ask(QStringLiteral("preview drop 1 1 ") + kVehicle), "ok");
            ASSERT_TRUE(walk.CellIs(1, QStringLiteral("mode"), QStringLiteral("0")));
            control.Ask(QStringLiteral("preview rclick 0"));  // the focus back on cell 0, its menu left unused
            walk.Escape();
        }
        const QStringList menu = walk.ButtonMenu(s.button);
        ASSERT_TRUE(menu.contains(QLatin1String(s.command))) << s.command << ": " << menu.join(u' ').toStdString();
        ASSERT_TRUE(walk.Pick(QLatin1String(s.command)));
        walk.Walked(row, QStringLiteral("%1 %2").arg(s.button).arg(QLatin1String(s.command)),
                    walk.CellIs(s.cell, QLatin1String(s.key), QLatin1String(s.value)), QLatin1String(s.what));
    }
    // Layouts offered for this grid, then the pages of the four-cell layout.
    for (const auto& [button, code] :
         {std::pair{1004, 1}, std::pair{1008, 11}, std::pair{1009, 12}, std::pair{1006, 3}, std::pair{1007, 4},
          std::pair{1403, 6}, std::pair{1402, 8}, std::pair{1404, 10}, std::pair{1005, 2}}) {
        if (!walk.Click(button)) continue;  // not offered for this many cells
        walk.Walked(row, QString::number(button), walk.StateIs(QStringLiteral("layout"), QString::number(code)),
                    QStringLiteral("layout %1").arg(code));
    }
    for (const auto& [button, start] : {std::pair{1011, "4"}, std::pair{1010, "0"}}) {
        ASSERT_TRUE(walk.Click(button));
        walk.Walked(row, QString::number(button), walk.StateIs(QStringLiteral("pagestart"), QLatin1String(start)),
                    QStringLiteral("the page starts at cell %1").arg(QLatin1String(start)));
    }
    // Full screen: the main window fills the screen (its tool row hidden then).
    ASSERT_TRUE(walk.Click(1412));
    walk.Walked(row, QStringLiteral("1412"), walk.StateIs(QStringLiteral("fullscreen"), QStringLiteral("1")),
                QStringLiteral("full screen"));
    control.Ask(QStringLiteral("quit"));
}
