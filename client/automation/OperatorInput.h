#pragma once

// Input as the operator gives it: the pointer moved to a screen point and a button pressed and released there,
// delivered to the widget under the point (to the open pop-up menu while one is open), and key presses. The
// test control and the tour drive the program through these, so the route they take is the operator's: a right
// click on a tree item, an entry of the menu that pops up, a button of the top bar. Input that a modal window
// would keep from its target is refused, as the window system refuses it. UI thread.

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

#include "controls/CommCtrl.h"

class CTreeCtrl;
class QAction;
class QMenu;
class QWidget;

namespace shell {

enum class Click { kLeft, kRight, kDouble };

// The pointer moved to the point (in steps, as a hand moves it) and clicked there; false when no widget
// takes input at the point.
bool ClickAt(const QPoint& global, Click click);
// The same click given by the next turn of the event loop: a menu or modal window the click opens runs its loop
// there, and the caller goes on.
void PostClickAt(const QPoint& global, Click click);
// A left click on an entry of the pop-up menu that is open when the next turn of the event loop gives it; given to
// nothing, and to nothing under the point, when no menu is open by then (one the program closed meanwhile, as it
// does when it opens a window of its own).
void PostMenuClickAt(const QPoint& global);
// The same at a point of the widget (its coordinates) that where() gives when the click is given (the thing
// clicked may have moved meanwhile), delivered to the widget itself as to the widget the pointer is over: a window
// shown over that point does not take it. Nothing when where() gives no point or the widget is gone.
void PostClick(QWidget* widget, std::function<std::optional<QPoint>()> where, Click click);
void PostClick(QWidget* widget, const QPoint& at, Click click);
// The pointer moved to the point; false when no widget takes input there.
bool MoveTo(const QPoint& global);
// The key pressed and released in the window's focus widget (the window itself when nothing has the focus).
void PressKey(QWidget* window, int key);

// Where the operator points at things (screen coordinates, the middle of the thing).
// The item's label, scrolled into view first.
QPoint TreeItemPoint(CTreeCtrl* tree, HTREEITEM item);
// The item's check box (viewport coordinates), scrolled into view first; none when the item shows no box.
std::optional<QPoint> TreeCheckBoxPoint(CTreeCtrl* tree, HTREEITEM item);
QPoint WidgetPoint(const QWidget* widget);
QPoint MenuEntryPoint(const QMenu* menu, const QAction* action);

// Opens a menu as the operator does (open: a right click on an item, the pointer onto a menu button) and clicks
// its entry of the command id when it shows, also while the menu runs a loop of its own. False when no menu came
// within a few seconds or it has no such entry (it is closed then).
bool ChooseMenuEntry(const std::function<void()>& open, int id);

// The pop-up menu that has the input (the last one opened); null when none is open.
QMenu* OpenPopupMenu();
// The menu's entry of the command id, or the sub-menu entry of the caption; null when it has none.
QAction* MenuEntry(const QMenu* menu, int id);
QAction* SubMenuEntry(const QMenu* menu, const QString& caption);

}  // namespace shell
