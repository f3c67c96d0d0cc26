#pragma once

// A context menu walked as the operator walks it: opened by real input (a right click on the item, the pointer
// onto a menu button), every entry of it and of its sub-menus chosen with the mouse, one after another. An entry
// must show an effect in what the program reports (the test control's "state": windows, page, cells, recordings,
// voice, tracks, ...). What an entry opened is closed again as the operator closes it. The walk prints one line
// per entry with its effect and counts an entry without one as a failure. An entry that changes what the menu offers
// brings its counterpart, which is walked in turn. Where the state does not show all an entry does (a command
// platsim takes, a file left, a window to be driven on), a check of its own looks for the effect.
//
// Every click is counted. A menu is opened again, and an entry chosen again, only when the program itself took the
// menu away before the click (a window it opened by itself, as on an alarm, closes an open menu: the test
// control's "menus" names it) or what the menu was opened on went meanwhile (a row of a list that emptied
// itself); each such round is a line of its own. A click the menu took without an effect on a subject that is
// still there, or a menu that closed without the choice and without a window that took it, is a failure.

#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "E2ESupport.h"

namespace e2e {

// What the test control's "state" reports, by key.
using ProgramState = QMap<QString, QString>;
ProgramState ReadState(Control& control);

// A right click at a screen point ("ok <x> <y>" of an itempos-like question); false when the question has no point.
bool RightClickAt(Control& control, const QString& question);
// The main map has loaded and draws each of the things ("vehicle <IDNO>", "alarm <type>") inside its window.
bool MapDraws(Control& control, const QStringList& things);

class MenuWalk {
public:
    // Opens the menu as the operator does; false when the thing to click is not there.
    using Opener = std::function<bool()>;
    // Looks for an entry's effect once it was chosen, before what it opened is closed, and may drive a window it
    // opened on to its end: the effect seen, or an empty text when none showed (the entry fails then).
    using Check = std::function<QString()>;
    explicit MenuWalk(Control& control) : m_control(control) {}

    void Walk(const QString& name, const Opener& open) { WalkMenu(name, open, {}); }
    // Chooses the one entry of that text in the menu or in the sub-menu of the path; false when it is not offered.
    bool ChooseOne(const QString& name, const Opener& open, const QStringList& path, const QString& text);
    // The check of the entries of that command id, or (entries without one) of that text.
    void Expect(int id, Check check) { m_checks[QString::number(id)] = std::move(check); }
    void Expect(const QString& text, Check check) { m_checks[text] = std::move(check); }
    // Entries chosen after every other one, in this order: those that close, empty or cover what the menu is opened
    // on. By command id, or by text for entries without one.
    void ChooseLast(const std::vector<int>& ids);
    void ChooseLast(const QStringList& texts) { m_last = texts; }
    // Entries whose effect stays for the walk to take back with their counterpart (listening, then its stop).
    void Keep(int id) { m_kept.insert(id); }
    // A route that is not a menu entry (a double click, a button, a check box): its line, a failure without effect.
    void Report(const QString& where, const QString& what, const QString& effect);
    // What the menu is opened on as the program shows it now (a list's row, a vehicle's line), empty once it went:
    // read when a choice was taken, and told with an entry that showed no effect.
    void Subject(std::function<QString()> subject) { m_subject = std::move(subject); }
    // The command ids the menu and its sub-menus offer.
    std::set<int> Offered(const Opener& open);
    // The texts of the entries (sub-menus included, as "<sub> > <entry>") the menu offers.
    QStringList OfferedTexts(const Opener& open);
    const QStringList& Failures() const { return m_failures; }

private:
    void CloseMenus();
    std::vector<MenuEntry> OpenPath(const Opener& open, const QStringList& path);
    void Collect(const Opener& open, const QStringList& path, std::set<int>& ids, QStringList& texts);
    void WalkMenu(const QString& name, const Opener& open, const QStringList& path);
    void Choose(const QString& where, MenuEntry entry, const Opener& open, const QStringList& path);
    const Check* CheckOf(const MenuEntry& entry) const;
    int Rank(const MenuEntry& entry) const;
    bool WaitUntil(const std::function<bool(const ProgramState&)>& done);
    void CleanUp(const ProgramState& before);

    Control& m_control;
    QStringList m_failures;
    std::map<QString, Check> m_checks;
    QStringList m_last;
    std::set<int> m_kept;
    std::function<QString()> m_subject;
};

// A right click at the point the question answers ("itempos -1 Bus 101", "mapmenu screenat vehicle Bus 102").
MenuWalk::Opener RightClickOn(Control& control, const QString& question);

}  // namespace e2e
