#include "MenuWalk.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace e2e {

namespace {

// A menu the program takes away is opened again, and its entry chosen again, for this long at most.
constexpr int kTakenAwayMs = 90000;
// A click on an entry is taken (the menu closes, with the choice or without it) within this on a busy machine.
constexpr int kChoiceMs = 10000;

QStringList Windows(const ProgramState& state) {
    return state.value(QStringLiteral("windows")).split(u',', Qt::SkipEmptyParts);
}

// The windows that opened, then every other value that changed ("records 0->4"); empty when nothing did.
QString Effect(const ProgramState& before, const ProgramState& after) {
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

QString Key(const MenuEntry& entry) {
    return QString::number(entry.id) + u'/' + entry.text;
}

}  // namespace

ProgramState ReadState(Control& control) {
    ProgramState state;
    for (const QString& part : control.Ask(QStringLiteral("state")).mid(3).split(u' ')) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0) state[part.left(equals)] = part.mid(equals + 1);
    }
    return state;
}

bool RightClickAt(Control& control, const QString& question) {
    const QPoint at = AnswerPoint(control.Ask(question));
    return !at.isNull() && control.Ask(QStringLiteral("mouse right ") + PointText(at)) == QLatin1String("ok");
}

bool MapDraws(Control& control, const QStringList& things) {
    control.AskUntilContains(QStringLiteral("map"), QStringLiteral("loaded=1"));
    for (const QString& thing : things) {
        if (!control
                 .AskUntilMatch(QStringLiteral("mapmenu screenat ") + thing,
                                [](const QString& a) { return a.startsWith(QLatin1String("ok ")); })
                 .startsWith(QLatin1String("ok ")))
            return false;
    }
    return true;
}

MenuWalk::Opener RightClickOn(Control& control, const QString& question) {
    return [&control, question] { return RightClickAt(control, question); };
}

std::set<int> MenuWalk::Offered(const Opener& open) {
    std::set<int> ids;
    QStringList texts;
    Collect(open, {}, ids, texts);
    CloseMenus();
    return ids;
}

QStringList MenuWalk::OfferedTexts(const Opener& open) {
    std::set<int> ids;
    QStringList texts;
    Collect(open, {}, ids, texts);
    CloseMenus();
    return texts;
}

void MenuWalk::CloseMenus() {
    // Escape closes the innermost menu; the program takes the key before it answers the next question.
    for (int tries = 0; tries < 5 && !OpenMenuEntries(m_control).empty(); ++tries)
        m_control.Ask(QStringLiteral("key menu Escape"));
}

// Opens the menu and the sub-menus of the path; the innermost one's entries, empty when one did not open. A menu
// the program took away before its entries were read is opened again.
std::vector<MenuEntry> MenuWalk::OpenPath(const Opener& open, const QStringList& path) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        CloseMenus();
        if (!open()) return {};
        std::vector<MenuEntry> entries = WaitForMenu(m_control);
        for (const QString& caption : path) {
            const auto sub = std::find_if(entries.begin(), entries.end(), [&caption](const MenuEntry& entry) {
                return entry.flags.contains(u's') && entry.text == caption;
            });
            if (sub == entries.end()) {
                entries.clear();
                break;
            }
            m_control.Ask(QStringLiteral("mouse entry ") + PointText(sub->at));
            entries = WaitForMenu(m_control, entries);
        }
        if (!entries.empty()) return entries;
        const MenuOutcome last = LastMenu(m_control);
        if (last.state != MenuOutcome::State::kClosed || last.takenBy.isEmpty() || clock.elapsed() > kTakenAwayMs)
            return {};
        std::printf("walk: the menu was taken away by %s before its entries were read: opened again\n",
                    qPrintable(last.takenBy));
    }
}

void MenuWalk::Collect(const Opener& open, const QStringList& path, std::set<int>& ids, QStringList& texts) {
    QStringList subMenus;
    for (const MenuEntry& entry : OpenPath(open, path)) {
        if (entry.flags.contains(u's')) {
            subMenus << entry.text;
        } else {
            ids.insert(entry.id);
            texts << (path + QStringList{entry.text}).join(QStringLiteral(" > "));
        }
    }
    for (const QString& sub : subMenus) Collect(open, path + QStringList{sub}, ids, texts);
}

void MenuWalk::WalkMenu(const QString& name, const Opener& open, const QStringList& path) {
    const QString where = (QStringList{name} + path).join(QStringLiteral(" > "));
    std::set<QString> chosen;
    std::set<QString> seen;
    std::set<QString> disabled;
    QStringList subMenus;
    bool subsWalked = false;
    for (;;) {
        const std::vector<MenuEntry> entries = OpenPath(open, path);
        // The last entry may take away what the menu is opened on (a line removed, a marker covered).
        const bool allChosen = !chosen.empty() && std::all_of(seen.begin(), seen.end(), [&chosen](const QString& key) {
            return chosen.count(key) != 0;
        });
        if (entries.empty() && allChosen && (subMenus.isEmpty() || subsWalked)) break;
        if (entries.empty()) {
            m_failures << where + QStringLiteral(": the menu did not open");
            return;
        }
        for (const MenuEntry& entry : entries) {
            if (!entry.flags.contains(u's')) seen.insert(Key(entry));
            if (entry.flags.contains(u's') && !subMenus.contains(entry.text)) subMenus << entry.text;
            if (entry.flags.contains(u'd')) disabled.insert(Key(entry));
        }
        // Entries not marked first: a marked one (the page shown) acts once the walk has left that state. A
        // disabled one waits until an entry chosen before makes it usable.
        const MenuEntry* next = nullptr;
        for (const MenuEntry& entry : entries) {
            if (!entry.flags.contains(u's') && !entry.flags.contains(u'd') && chosen.count(Key(entry)) == 0 &&
                (next == nullptr || Rank(entry) < Rank(*next)))
                next = &entry;
        }
        // The sub-menus before an entry that comes last.
        if (next != nullptr && Rank(*next) >= 2 && !subsWalked && !subMenus.isEmpty()) {
            CloseMenus();
            for (const QString& sub : subMenus) WalkMenu(name, open, path + QStringList{sub});
            subsWalked = true;
            continue;
        }
        if (next == nullptr) break;
        chosen.insert(Key(*next));
        Choose(where, *next, open, path);
    }
    for (const QString& key : disabled) {
        if (chosen.count(key) == 0)
            m_failures << where + QStringLiteral(" | ") + key + QStringLiteral(" | never usable");
    }
    CloseMenus();
    if (subsWalked) return;
    for (const QString& sub : subMenus) WalkMenu(name, open, path + QStringList{sub});
}

bool MenuWalk::ChooseOne(const QString& name, const Opener& open, const QStringList& path, const QString& text) {
    const std::vector<MenuEntry> entries = OpenPath(open, path);
    const auto entry = std::find_if(entries.begin(), entries.end(), [&text](const MenuEntry& candidate) {
        return !candidate.flags.contains(u's') && candidate.text == text;
    });
    if (entry == entries.end()) {
        CloseMenus();
        m_failures << (QStringList{name} + path + QStringList{text}).join(QStringLiteral(" > ")) +
                          QStringLiteral(": not offered");
        return false;
    }
    Choose((QStringList{name} + path).join(QStringLiteral(" > ")), *entry, open, path);
    return true;
}

void MenuWalk::ChooseLast(const std::vector<int>& ids) {
    m_last.clear();
    for (const int id : ids) m_last << QString::number(id);
}

const MenuWalk::Check* MenuWalk::CheckOf(const MenuEntry& entry) const {
    auto found = m_checks.find(QString::number(entry.id));
    if (entry.id == 0 || found == m_checks.end()) found = m_checks.find(entry.text);
    return found != m_checks.end() ? &found->second : nullptr;
}

// The order the walk chooses entries in: plain ones, marked ones, then those to come last.
int MenuWalk::Rank(const MenuEntry& entry) const {
    qsizetype last = entry.id != 0 ? m_last.indexOf(QString::number(entry.id)) : -1;
    if (last < 0) last = m_last.indexOf(entry.text);
    if (last >= 0) return 2 + static_cast<int>(last);
    return entry.flags.contains(u'c') ? 1 : 0;
}

// The entry clicked; its effect looked for once the menu took the click. A menu the program took away before the
// click, or a subject that went before the choice acted, has the entry chosen again on a new opening.
void MenuWalk::Choose(const QString& where, MenuEntry entry, const Opener& open, const QStringList& path) {
    const QString what = QStringLiteral("%1 (%2)").arg(entry.text).arg(entry.id);
    QElapsedTimer clock;
    clock.start();
    for (int clicks = 1;; ++clicks) {
        const ProgramState before = ReadState(m_control);
        m_control.Ask(QStringLiteral("mouse entry ") + PointText(entry.at));
        MenuOutcome outcome;
        PollUntil(kChoiceMs, [&] {
            outcome = LastMenu(m_control);
            return outcome.state != MenuOutcome::State::kOpen;
        });
        QString again;  // why the entry is chosen once more; empty when this click counts
        QString effect;
        if (outcome.state == MenuOutcome::State::kClosed && !outcome.takenBy.isEmpty()) {
            again =
                QStringLiteral("the menu was taken away by ") + outcome.takenBy + QStringLiteral(" before the click");
        } else if (outcome.state != MenuOutcome::State::kChosen || outcome.command != entry.id) {
            Report(where, what, QString());
            m_failures << where + QStringLiteral(" | ") + what + QStringLiteral(" | the click was not taken: ") +
                              outcome.answer;
            CleanUp(before);
            return;
        } else {
            // Read as the choice acts: what the menu was opened on may go by the time an effect shows.
            const QString subject = m_subject ? m_subject() : QStringLiteral("-");
            if (const Check* check = CheckOf(entry)) {
                const QString seen = (*check)();
                const QString shown = Effect(before, ReadState(m_control));
                effect = seen.isEmpty() || shown.isEmpty() ? seen : seen + QStringLiteral("; ") + shown;
            } else {
                PollUntil(4000, [&] { return !(effect = Effect(before, ReadState(m_control))).isEmpty(); });
            }
            if (effect.isEmpty() && subject.isEmpty()) {
                again = QStringLiteral("what the menu was opened on went before the choice acted");
            } else {
                if (effect.isEmpty() && m_subject)
                    m_failures << where + QStringLiteral(" | ") + what + QStringLiteral(" | opened on: ") + subject;
                if (!effect.isEmpty() && clicks > 1) effect += QStringLiteral(" (click %1)").arg(clicks);
                Report(where, what, effect);
                if (m_kept.count(entry.id) == 0) CleanUp(before);
                return;
            }
        }
        CleanUp(before);
        std::printf("walk: %s | %s | again: %s\n", qPrintable(where), qPrintable(what), qPrintable(again));
        std::fflush(stdout);
        const std::vector<MenuEntry> entries =
            clock.elapsed() < kTakenAwayMs ? OpenPath(open, path) : std::vector<MenuEntry>{};
        const auto same =
            std::find_if(entries.begin(), entries.end(), [&entry](const MenuEntry& e) { return Key(e) == Key(entry); });
        if (same == entries.end()) {
            CloseMenus();
            Report(where, what, QString());
            m_failures << where + QStringLiteral(" | ") + what + QStringLiteral(" | not chosen in time: ") + again;
            return;
        }
        entry = *same;
    }
}

void MenuWalk::Report(const QString& where, const QString& what, const QString& effect) {
    const QString line =
        QStringLiteral("%1 | %2 | %3").arg(where, what, effect.isEmpty() ? QStringLiteral("NO EFFECT") : effect);
    std::printf("walk: %s\n", qPrintable(line));
    std::fflush(stdout);
    if (effect.isEmpty()) m_failures << line;
}

bool MenuWalk::WaitUntil(const std::function<bool(const ProgramState&)>& done) {
    return PollUntil(3000, [&] { return done(ReadState(m_control)); });
}

// What the entry opened is closed as the operator closes it: windows with Escape (or their close button), full
// screen with Escape in the main window. A voice session it started is stopped.
void MenuWalk::CleanUp(const ProgramState& before) {
    const ProgramState now = ReadState(m_control);
    for (const QString& window : Windows(now)) {
        if (Windows(before).contains(window)) continue;
        const auto gone = [&window](const ProgramState& state) { return !Windows(state).contains(window); };
        // The program takes the key before it answers the next question: a window still up then has dropped it
        // (the program's own dialogs never end on Escape) and is closed with its close button.
        m_control.Ask(QStringLiteral("key %1 Escape").arg(window));
        if (gone(ReadState(m_control))) continue;
        m_control.Ask(QStringLiteral("close ") + window);
        if (!WaitUntil(gone)) m_failures << window + QStringLiteral(" does not close");
    }
    if (now.value(QStringLiteral("fullscreen")) == QLatin1String("1") &&
        before.value(QStringLiteral("fullscreen")) != QLatin1String("1")) {
        m_control.Ask(QStringLiteral("key IDD_KESTOVA_DIALOG Escape"));
        WaitUntil(
            [](const ProgramState& state) { return state.value(QStringLiteral("fullscreen")) == QLatin1String("0"); });
    }
    if (now.value(QStringLiteral("voice")).startsWith(QLatin1String("1:")) &&
        !before.value(QStringLiteral("voice")).startsWith(QLatin1String("1:")))
        m_control.Ask(QStringLiteral("voice stop"));
}

}  // namespace e2e
