#pragma once

// The test control's "picture" command on the active preview grid:
//   picture cells   "ok" and, for each cell in picture mode, " <index>,vehicle=<id>,shown=<channel>,image=<0|1>,
//                   title=<title>" (blanks of the title as "_"); image 1 when the shown channel has a picture

#include <QString>
#include <QStringList>

namespace shell {

QString RunPictureCommand(const QStringList& words);

}  // namespace shell
