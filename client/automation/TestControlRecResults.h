#pragma once

// The test control's "recresults" commands, on the record search's results pane:
//   recresults search <device IDNO> [location]  searches today's recordings of the device's vehicle: "ok"
//   recresults state      "ok searching=<0|1> files=<n> view=<v> downloads=<state>:<local path>|..."
//   recresults file <row>       "ok <size> <device path>" of a file-list row
//   recresults download <row>   downloads that file-list row as the menu does: "ok"
//   recresults open <row>       opens that row's local file as the menu's "play file" does (the player): "ok"

#include <QString>
#include <QStringList>

namespace shell {

QString RunRecResultsCommand(const QStringList& words);

}  // namespace shell
