#pragma once

// Mouse input for the test control, as the operator gives it: the events a real click or double click delivers,
// sent to a widget at a point of it. The sending is posted, so that a menu or a modal window the click opens
// does not hold up the answer.

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace shell {

enum class MouseInput { Left, Right, Double };

// Posts the input at the point (widget coordinates); false for a null widget.
bool PostMouseInput(QWidget* widget, QPoint at, MouseInput input);
// The same at the point where() gives when the input is sent (the widget may have changed meanwhile); nothing is
// sent when it gives none.
bool PostMouseInput(QWidget* widget, std::function<std::optional<QPoint>()> where, MouseInput input);
// The commands (action data) of the open menu's entries, in order, space-separated; empty without a menu.
QString OpenMenuCommands();
// Posts a left click on the open menu's entry of that command; false when there is no such entry.
bool PickMenuCommand(int command);

}  // namespace shell
