#pragma once

// The plug-in's own message box (dialog 1011): the controls' tip with the plug-in's button captions, read
// from the plug-in's language file.

#include <QString>

namespace config {

constexpr int kMsgTipDialogId = 1011;

// Runs a modal tip of type (0 OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 OK giving Yes) over the active
// window and returns how it ended (IDOK, IDCANCEL, IDYES, IDNO).
int ShowMsgTip(const QString& text, int type);

}  // namespace config
