#pragma once

// The test control's commands for walking the program as the operator does: where things are on the screen,
// input given there (automation/OperatorInput.h), and what the program shows. Input runs after the answer, so that a
// menu or a modal window it opens does not hold the answer up. Points are screen coordinates.
//   itempos <channel> root|<IDNO>    "ok <x> <y>": the device tree item's label: the root, a vehicle (channel -1)
//                                    or its channel (0-based)
//   itempos group <name>             "ok <x> <y>": the label of the device tree's group item of that name
//   controlpos <window> <id>         "ok <x> <y>": the middle of the window's visible control
//   windowpos <window>               "ok <x> <y>": the middle of the window, or of the pane shown in one
//   mouse click|right|double|move <x> <y>   the pointer moved to the point and clicked there
//   mouse entry <x> <y>              a click there on an entry of the pop-up menu that is open, given to nothing
//                                    when no menu is open any more by then (what became of it: "menus")
//   key <window>|menu <key>          the key pressed in the window, or in the open pop-up menu ("Escape",
//                                    "Return", ...)
//   menu                             the pop-up menu that is open: "ok <entry>|<entry>|..." in its order, each
//                                    "<id>,<x>,<y>,<flags>,<text>" (flags: "-", or c marked, d disabled, s a
//                                    sub-menu, whose id is 0); "error no menu" when none is open
//   close <window>                   the window closed as its close button closes it
//   rows <window> <control>          a list's rows: "ok <count> <rows>", cells joined by ',', rows by '|'
//   headings <window> <control>      a list's column headings: "ok <count> <headings joined by ','>"
//   state                            what the program shows, as "ok <key>=<value> ..." (automation/TestControlWalk.cpp)

#include <QString>
#include <QStringList>

namespace shell {

// The answer, or an empty string when the verb is not one of these.
QString RunInputCommand(const QStringList& words, const QStringList& recorded, const QStringList& tips);

}  // namespace shell
