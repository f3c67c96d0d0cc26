#include "MenuWalk.h"

#include <QThread>

#include <algorithm>
#include <cstdio>

namespace e2e {

namespace {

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
    for (int tries = 0; tries < 5 && !OpenMenuEntries(m_control).empty(); ++tries) {
        m_control.Ask(QStringLiteral("key menu Escape"));
        QThread::msleep(100);
    }
}

// Opens the menu and the sub-menus of the path; the innermost one's entries, empty when one did not open.
std::vector<MenuEntry> MenuWalk::OpenPath(const Opener& open, const QStringList& path) {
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

void MenuWalk::Choose(const QString& where, const MenuEntry& entry) {
    const ProgramState before = ReadState(m_control);
    m_control.Ask(QStringLiteral("mouse click ") + PointText(entry.at));
    QString effect;
    for (int waited = 0; effect.isEmpty() && waited < 4000; waited += 50) {
        QThread::msleep(50);
        effect = Effect(before, ReadState(m_control));
    }
    const QString line = QStringLiteral("%1 | %2 (%3) | %4")
                             .arg(where, entry.text)
                             .arg(entry.id)
                             .arg(effect.isEmpty() ? QStringLiteral("NO EFFECT") : effect);
    std::printf("walk: %s\n", qPrintable(line));
    std::fflush(stdout);
    if (effect.isEmpty()) m_failures << line;
    CleanUp(before);
}

bool MenuWalk::WaitUntil(const std::function<bool(const ProgramState&)>& done) {
    for (int waited = 0; waited < 3000; waited += 50) {
        if (done(ReadState(m_control))) return true;
        QThread::msleep(50);
    }
    return false;
}

// What the entry opened is closed as the operator closes it: windows with Escape (or their close button), full
// screen with Escape in the main window. A voice session it started is stopped.
void MenuWalk::CleanUp(const ProgramState& before) {
    const ProgramState now = ReadState(m_control);
    for (const QString& window : Windows(now)) {
        if (Windows(before).contains(window)) continue;
        const auto gone = [&window](const ProgramState& state) { return !Windows(state).contains(window); };
        m_control.Ask(QStringLiteral("key %1 Escape").arg(window));
        if (WaitUntil(gone)) continue;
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
