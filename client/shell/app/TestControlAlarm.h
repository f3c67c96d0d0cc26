#pragma once

// The test control's "alarm" commands, on the event pane's lists:
//   alarm rows       "ok <rows> <markers>|<newest row's texts joined by '|'>" of the alarm list (markers: the
//                    alarm marker table's entries)
//   alarm placed     "ok <row's texts joined by '|'>" of the newest row that shows a place; "error none"
//   alarm find <t>   "ok <row's texts joined by '|'>" of the newest row whose text column contains t; "error
//                    none" when no row does

#include <QString>
#include <QStringList>

namespace shell {

QString RunAlarmCommand(const QStringList& words);

}  // namespace shell
