#pragma once

// The test control's input as the operator's mouse gives it, sent to the widgets as mouse events (the same
// events a pointer produces; nothing is called on the program's behalf). Each is posted, so a menu or a modal
// window it opens cannot hold up the answer.
//   treeclick right|left|double <channel|-1> root|<vehicle IDNO>
//                              a click in the middle of the device tree item's label (scrolled into view): "ok"
//   popup                      the open context menu's entries: "ok <id>:<text>|..." (sub-menus as "<text>>")
//   popupclick <id>            a left click on the open context menu's entry: "ok"
//   rows <window> <control>    a list's rows, cells joined by ',', rows by '|': "ok <count> <rows>"

#include <QString>
#include <QStringList>

#include "controls/CommCtrl.h"

class CDGTreeCtrl;
class QWidget;

namespace shell {

// The device tree's item of the root or of a vehicle (by IDNO), or of the vehicle's channel (0-based; -1 the
// vehicle itself); null when there is none.
HTREEITEM FindTreeItem(CDGTreeCtrl& tree, const QString& target, int channel);

QString RunInputCommand(const QStringList& words, QWidget* window);

}  // namespace shell
