#pragma once

// The test control's statistics commands:
//   statistics <page>  shows that page (0 storage, 1 offline, 2 lost, 3 costs) of the open vehicle state
//                      statistics window: "ok <n> <row>|<row>...", each row its columns joined by ','
//   statistics flow    the open flow statistics window's rows, the same way
//   statistics export <path>  exports the open flow or state statistics window's list into that file (from the
//                      event loop: the completion tip, with the path, follows)

#include <QString>
#include <QStringList>

namespace shell {

QString RunStatisticsCommand(const QStringList& words);

}  // namespace shell
