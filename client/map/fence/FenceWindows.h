#pragma once

// The main window's fence windows: the device fence list and the fence search, each made once, hidden, on
// first use, and kept for the run (children of the main window): the list for the top bar and the
// other-functions pane, the search for the map's area search. UI thread only.

#include "model/VMgrMyMapInfomation.h"

class CDlgDevFence;
class CDlgDevSearchFence;
class QWidget;

namespace fence {

// The fence list, made when needed, centred on the main window and brought to the front.
CDlgDevFence* ShowFenceList();
// The map's area search: text 27093 while a search runs; otherwise the area is handed over and, with the
// window visible, its search starts; else its vehicles in the area are listed and the window is shown.
CDlgDevSearchFence* ShowDevSearchFence(const model::UserMapObject& area);
// Centres a window on the main window (or the screen without one), shows it and brings it to the front.
void ShowCentred(QWidget* window);

}  // namespace fence
