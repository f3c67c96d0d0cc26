// The operator's routes walked end to end: platsim --demo and tarnvik logged in as demo on a wide screen. Each
// context menu of the device tree (the root, a group, a vehicle, one of its channels, a JT/T 808 terminal) and
// each drop-down of the top bar is opened as the operator opens it (a right click on the item, the pointer onto the
// menu button), and every entry, sub-menus included, is chosen with the mouse. An entry must show an effect: a
// window opens, or something the program shows changes (the page, the event pane, full screen, the video cells,
// the local recordings, the voice panel, the map's live tracks, the JT/T 808 library's calls, ...). What an entry
// opened is closed again as the operator closes it. The walk prints one line per entry with its effect and fails
// on an entry without one, unless the entry waits for another part of the program (kPending). An entry that changes
// what the menu offers (record all channels, track on the map) brings its counterpart, which is walked in turn.
// The demo account holds every privilege; a second account holds a few (platsim --privileges), and the entries the
// others gate are not offered to it.

#include <QFile>
#include <QMap>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "E2ESupport.h"

using namespace e2e;

namespace {

// Entries whose receivers other parts of the program bring. Until they land the walk shows them as pending with
// their owner instead of failing; remove a line when its entry acts.
struct Pending {
    int id;
    const char* text;
    const char* owner;
};
constexpr Pending kPending[] = {
    {32821, "Start talk-back", "video"},    // the talk-back set-up window of a device with talk-back of its own
    {33116, "Close main stream", "video"},  // the channel's stream closed in the cells
    {33117, "Close sub-stream", "video"},
};

const Pending* FindPending(const MenuEntry& entry) {
    for (const Pending& pending : kPending) {
        if (pending.id == entry.id && entry.text == QLatin1String(pending.text)) return &pending;
    }
    return nullptr;
}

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

using State = QMap<QString, QString>;

State ReadState(Control& control) {
    State state;
    for (const QString& part : control.Ask(QStringLiteral("state")).mid(3).split(u' ')) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0) state[part.left(equals)] = part.mid(equals + 1);
    }
    return state;
}

QStringList Windows(const State& state) {
    return state.value(QStringLiteral("windows")).split(u',', Qt::SkipEmptyParts);
}

// The windows that opened, then every other value that changed ("records 0->4"); empty when nothing did.
QString Effect(const State& before, const State& after) {
    QStringList changes;
    for (const QString& window : Windows(after)) {
        if (!Windows(before).contains(window)) changes << QStringLiteral("opens ") + window;
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (it.key() != QLatin1String("windows") && before.value(it.key()) != it.value())
            changes << QStringLiteral("%1 %2->%3").arg(it.key(), before.value(it.key()), it.value());
    }
    return changes.join(QStringLiteral(", "));
}

QString PointText(const QPoint& at) {
    return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
}

class MenuWalk {
public:
    // Opens the menu as the operator does; false when the thing to click is not there.
    using Opener = std::function<bool()>;

    explicit MenuWalk(Control& control) : m_control(control) {}

    void Walk(const QString& name, const Opener& open) { WalkMenu(name, open, {}); }
    // The command ids the menu and its sub-menus offer.
    std::set<int> Offered(const Opener& open) {
        std::set<int> ids;
        CollectIds(open, {}, ids);
        CloseMenus();
        return ids;
    }
    const QStringList& Failures() const { return m_failures; }

private:
    static QString Key(const MenuEntry& entry) { return QString::number(entry.id) + u'/' + entry.text; }

    void CloseMenus() {
        for (int tries = 0; tries < 5 && !OpenMenuEntries(m_control).empty(); ++tries) {
            m_control.Ask(QStringLiteral("key menu Escape"));
            QThread::msleep(100);
        }
    }

    // Opens the menu and the sub-menus of the path; the innermost one's entries, empty when one did not open.
    std::vector<MenuEntry> OpenPath(const Opener& open, const QStringList& path) {
        CloseMenus();
        if (!open()) return {};
        std::vector<MenuEntry> entries = WaitForMenu(m_control);
        for (const QString& caption : path) {
            const auto sub = std::find_if(entries.begin(), entries.end(), [&caption](const MenuEntry& entry) {
                return entry.flags.contains(u's') && entry.text == caption;
            });
            if (sub == entries.end()) return {};
            m_control.Ask(QStringLiteral("mouse click ") + PointText(sub->at));
            entries = WaitForMenu(m_control, entries);
        }
        return entries;
    }

    void CollectIds(const Opener& open, const QStringList& path, std::set<int>& ids) {
        QStringList subMenus;
        for (const MenuEntry& entry : OpenPath(open, path)) {
            if (entry.flags.contains(u's'))
                subMenus << entry.text;
            else
                ids.insert(entry.id);
        }
        for (const QString& sub : subMenus) CollectIds(open, path + QStringList{sub}, ids);
    }

    void WalkMenu(const QString& name, const Opener& open, const QStringList& path) {
        const QString where = (QStringList{name} + path).join(QStringLiteral(" > "));
        std::set<QString> chosen;
        QStringList subMenus;
        for (;;) {
            const std::vector<MenuEntry> entries = OpenPath(open, path);
            if (entries.empty()) {
                m_failures << where + QStringLiteral(": the menu did not open");
                return;
            }
            for (const MenuEntry& entry : entries) {
                if (entry.flags.contains(u's') && !subMenus.contains(entry.text)) subMenus << entry.text;
            }
            // Entries not marked first: a marked one (the page shown) acts once the walk has left that state.
            const MenuEntry* next = nullptr;
            for (const bool marked : {false, true}) {
                for (const MenuEntry& entry : entries) {
                    if (next == nullptr && !entry.flags.contains(u's') && entry.flags.contains(u'c') == marked &&
                        chosen.count(Key(entry)) == 0)
                        next = &entry;
                }
            }
            if (next == nullptr) break;
            chosen.insert(Key(*next));
            Choose(where, *next);
        }
        CloseMenus();
        for (const QString& sub : subMenus) WalkMenu(name, open, path + QStringList{sub});
    }

    void Choose(const QString& where, const MenuEntry& entry) {
        const State before = ReadState(m_control);
        const Pending* pending = FindPending(entry);
        m_control.Ask(QStringLiteral("mouse click ") + PointText(entry.at));
        QString effect;
        for (int waited = 0; effect.isEmpty() && waited < (pending != nullptr ? 1000 : 4000); waited += 50) {
            QThread::msleep(50);
            effect = Effect(before, ReadState(m_control));
        }
        QString shown = effect;
        if (pending != nullptr) {
            shown = effect.isEmpty() ? QStringLiteral("pending ") + QLatin1String(pending->owner)
                                     : effect + QStringLiteral(" (it acts: drop it from the pending list)");
        } else if (effect.isEmpty()) {
            shown = QStringLiteral("NO EFFECT");
        }
        const QString line = QStringLiteral("%1 | %2 (%3) | %4").arg(where, entry.text).arg(entry.id).arg(shown);
        std::printf("walk: %s\n", qPrintable(line));
        std::fflush(stdout);
        if (effect.isEmpty() && pending == nullptr) m_failures << line;
        CleanUp(before);
    }

    bool WaitUntil(const std::function<bool(const State&)>& done) {
        for (int waited = 0; waited < 3000; waited += 50) {
            if (done(ReadState(m_control))) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // What the entry opened is closed as the operator closes it: windows with Escape (or their close button),
    // full screen with Escape in the main window. A voice session it started is stopped.
    void CleanUp(const State& before) {
        const State now = ReadState(m_control);
        for (const QString& window : Windows(now)) {
            if (Windows(before).contains(window)) continue;
            const auto gone = [&window](const State& state) { return !Windows(state).contains(window); };
            m_control.Ask(QStringLiteral("key %1 Escape").arg(window));
            if (WaitUntil(gone)) continue;
            m_control.Ask(QStringLiteral("close ") + window);
            if (!WaitUntil(gone)) m_failures << window + QStringLiteral(" does not close");
        }
        if (now.value(QStringLiteral("fullscreen")) == QLatin1String("1") &&
            before.value(QStringLiteral("fullscreen")) != QLatin1String("1")) {
            m_control.Ask(QStringLiteral("key IDD_KESTOVA_DIALOG Escape"));
            WaitUntil(
                [](const State& state) { return state.value(QStringLiteral("fullscreen")) == QLatin1String("0"); });
        }
        if (now.value(QStringLiteral("voice")).startsWith(QLatin1String("1:")) &&
            !before.value(QStringLiteral("voice")).startsWith(QLatin1String("1:")))
            m_control.Ask(QStringLiteral("voice stop"));
    }

    Control& m_control;
    QStringList m_failures;
};

// A right click on the device tree's item ("-1 Bus 101", "0 Bus 101", "-1 root", "group City Buses").
MenuWalk::Opener TreeMenu(Control& control, const QString& item) {
    return [&control, item] {
        const QPoint at = AnswerPoint(control.Ask(QStringLiteral("itempos ") + item));
        return !at.isNull() && control.Ask(QStringLiteral("mouse right ") + PointText(at)) == QLatin1String("ok");
    };
}

// The pointer from below the top bar straight up onto the menu button: the drop-down opens when it enters.
MenuWalk::Opener TopMenu(Control& control, int button) {
    return [&control, button] {
        const QPoint at = AnswerPoint(control.Ask(QStringLiteral("controlpos IDD_DLG_TOP_TAG %1").arg(button)));
        return !at.isNull() &&
               control.Ask(QStringLiteral("mouse move ") + PointText(at + QPoint(0, 300))) == QLatin1String("ok") &&
               control.Ask(QStringLiteral("mouse move ") + PointText(at)) == QLatin1String("ok");
    };
}

constexpr int kMenuSystem = 1005;
constexpr int kMenuView = 1015;
constexpr int kMenuSettings = 1016;
constexpr int kMenuHelp = 1017;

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

    // No settings privilege (661-664): no settings drop-down; no track replay (631) or record search (641) pages.
    EXPECT_TRUE(control.Ask(QStringLiteral("controlpos IDD_DLG_TOP_TAG %1").arg(kMenuSettings)).startsWith(u"error"));
    const std::set<int> view = walk.Offered(TopMenu(control, kMenuView));
    EXPECT_EQ(view.count(32937) + view.count(32939), 0u);
    walk.Walk(QStringLiteral("top bar view"), TopMenu(control, kMenuView));
    EXPECT_TRUE(walk.Failures().isEmpty()) << walk.Failures().join(u'\n').toStdString();
}
