#pragma once

// The screenshot tour's entries for the top bar (with its logo and each drop-down) and the context menus.
// The entries register themselves (the .cpp); other legs of the tour use what is declared here.

class QMenu;
class QWidget;

namespace shell {

// A picture of a window with a pop-up menu over it, as the user sees them together: a new top-level label
// (closed and deleted by the tour), cropped to the part of the window left of and above the menu's right
// and bottom edges, at least minWidth pixels wide.
QWidget* ShowWithPopup(QWidget* base, QMenu* menu, int minWidth = 480);

}  // namespace shell
