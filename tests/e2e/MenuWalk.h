#pragma once

// A context menu walked as the operator walks it: opened by real input (a right click on the item, the pointer
// onto a menu button), every entry of it and of its sub-menus chosen with the mouse, one after another. An entry
// must show an effect in what the program reports (the test control's "state": windows, page, cells, recordings,
// voice, tracks, ...). What an entry opened is closed again as the operator closes it. The walk prints one line
// per entry with its effect and counts an entry without one as a failure. An entry that changes what the menu offers
// brings its counterpart, which is walked in turn.

#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

#include "E2ESupport.h"

namespace e2e {

// What the test control's "state" reports, by key.
using ProgramState = QMap<QString, QString>;
ProgramState ReadState(Control& control);

// A right click at a screen point ("ok <x> <y>" of an itempos-like question); false when the question has no point.
bool RightClickAt(Control& control, const QString& question);

class MenuWalk {
public:
    // Opens the menu as the operator does; false when the thing to click is not there.
    using Opener = std::function<bool()>;
    explicit MenuWalk(Control& control) : m_control(control) {}

    void Walk(const QString& name, const Opener& open) { WalkMenu(name, open, {}); }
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
    void Choose(const QString& where, const MenuEntry& entry);
    bool WaitUntil(const std::function<bool(const ProgramState&)>& done);
    void CleanUp(const ProgramState& before);

    Control& m_control;
    QStringList m_failures;
};

}  // namespace e2e
