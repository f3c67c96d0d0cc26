#pragma once

// The test control's "fence" commands, on the device fence list:
//   fence list                        the list opened as the top bar opens it: "ok"
//   fence rows                        "ok rows=<n> status=<status text> list=<row>|<row>..." where a row is
//                                     "<number>:<vehicle>:<area>" as its first three cells show them
//   fence add [<vehicle IDNO>]        after the answer, the list's add entry runs: the fence dialog opens
//                                     (modal); its vehicle choice is answered with the vehicle (default: the
//                                     first of the fleet by IDNO): "ok <vehicle IDNO>"

#include <QString>
#include <QStringList>

namespace shell {

QString RunFenceCommand(const QStringList& words);

}  // namespace shell
