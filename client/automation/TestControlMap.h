#pragma once

// The test control's "mapmenu" commands: where things are drawn on the main map, and the operator's mouse on
// the map window, its toolbar and the menu a right click opens there.
//   mapmenu at vehicle <IDNO>         where the vehicle is drawn in the map window: "ok <x> <y> <inside 0|1>"
//   mapmenu at alarm <type>           the same for the newest alarm marker of that alarm type
//   mapmenu mouse <left|right> <x> <y>  a button pressed and released there in the map window
//   mapmenu toolbar <item>            a click on the map toolbar's button of that item
//   mapmenu popup                     the open menu's entries: "ok <text>|<text>|..." (a sub-menu's ends in ">")
//   mapmenu choose <index>            a click on that entry of the open menu (a sub-menu's opens it)
//   mapmenu state                     "ok panel=<0|1> searches=<n> centre=<lng>,<lat> militia=<n> dispatch=<0|1>
//                                     targets=<n> givenid=<0|1>,<id> position=<lng>,<lat>" (the resource panel, the
//                                     dispatch window; position in millionths)

#include <QString>
#include <QStringList>

namespace shell {

QString RunMapMenuCommand(const QStringList& words);

}  // namespace shell
