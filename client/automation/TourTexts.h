#pragma once

// The tour's language check: the captions a window shows the operator in an English run must not be Chinese.
// Captions are window titles, labels, buttons (their painted captions too), group boxes, tab bars and list
// headers of the visible widgets; what the fleet's data says (company, vehicle, channel and IO names) may be
// Chinese wherever it shows, and lists, trees and edits hold data only. UI thread.

#include <QString>
#include <QStringList>

class QWidget;

namespace shell {

// Whether the text holds a character of the CJK ranges (ideographs, their punctuation, full-width forms).
bool HasCjk(const QString& text);
// The captions of the window and its visible widgets that hold Chinese beyond the fleet's data, as
// "<class> <object name>: <text>".
QStringList ChineseCaptions(QWidget* window);

}  // namespace shell
