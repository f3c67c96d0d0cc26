#pragma once

// The test control's "alarm" commands, on the event pane's lists:
//   alarm rows       "ok <rows> <markers>|<newest row's texts joined by '|'>" of the alarm list (markers: the
//                    alarm marker table's entries)
//   alarm placed     "ok <row's texts joined by '|'>" of the newest row that shows a place; "error none"
//   alarm find <t>   "ok <row's texts joined by '|'>" of the newest row whose text column contains t; "error
//                    none" when no row does
// The operator's input on the lists (<list>: monitor, alarms, events or special), as real mouse events, posted:
//   alarm tab <list>                     clicks the list's tab
//   alarm press <list> <how> <row>       left, right or double click on a line, or a click on its check box
//                                        (check); <row>: the line, type=<t> or id=<row id> (alarm list),
//                                        vehicle=<IDNO> (monitor list)
//   alarm menu                           "ok <command> ..." of the open popup menu
//   alarm pick <command>                 clicks the open menu's entry of the command
//   alarm pickertick root|<IDNO>         clicks the check box of the root or the vehicle in the open vehicle
//                                        picker
// and what they changed: row <id> (its line, -1 when gone, alarm key, device, vehicle), items <id> (the alarm
// menu's commands for the row), lines <list> (count, the first line's first text), monitor <IDNO> (line,
// tracked, checked, on the map, selected), treeselected, dispatch (the dispatch window: shown, given id,
// targets), snapshot (the last snapshot state).

#include <QString>
#include <QStringList>

namespace shell {

QString RunAlarmCommand(const QStringList& words);

}  // namespace shell
