#pragma once

// The test control's "ptz" command, on the camera pane's pan-tilt-zoom tab:
//   ptz <control id> press|release   a left-button press or release on the tab's button, as the operator's
//                                    mouse gives it: "ok"

#include <QString>
#include <QStringList>

namespace shell {

QString RunPtzCommand(const QStringList& words);

}  // namespace shell
