#pragma once

// Closing windows of the process as the countdown tip and the main window's destruction need it. UI thread
// only.

#include <functional>

class QWidget;

namespace shell {

// Asks every visible top-level window of the process to close (modal dialogs first, newest first), on the
// next turn of the event loop, so a dialog that calls it has ended first. The main window is one of them:
// closing it ends the program.
void CloseAllProcessDialogs();
// Closes the visible top-level windows that the owner owns (whose parent chain reaches it), now.
void CloseOwnedDialogs(QWidget* owner);
// Tests replace the closing of all windows; an empty function restores it.
void SetCloseAllDialogsHook(std::function<void()> hook);

}  // namespace shell
