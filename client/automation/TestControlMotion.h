#pragma once

// The test control's "motion" commands, on the open motion-detection area window:
//   motion drag <col> <row> <col> <row>   drags the mouse over the grid from the first cell's centre to the
//                                         second's (columns 0..10, rows 0..8): "ok"
//   motion state                          "ok editing=<0|1> saving=<0|1> rows=<hex>,... (the nine masks read or
//                                         saved) status=<status line>"

#include <QString>
#include <QStringList>

namespace shell {

QString RunMotionCommand(const QStringList& words);

}  // namespace shell
