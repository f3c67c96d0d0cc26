#pragma once

// Dialog control ids on Qt widgets: a dialog keeps the control ids of its template so that notifications
// (wParam = control id) and texts by id work as they did with dialog resources.

#include "platform/WinTypes.h"

class QWidget;

namespace platform::ui {

// Gives the widget a control id (0 clears it).
void SetDlgCtrlID(QWidget* widget, int id);
// The widget's control id, 0 when none was given or the widget is null.
int GetDlgCtrlID(const QWidget* widget);
// The first descendant of parent (direct children first) with that control id, or nullptr.
QWidget* GetDlgItem(QWidget* parent, int id);

}  // namespace platform::ui
