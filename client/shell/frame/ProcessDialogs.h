#pragma once

// Ending the client from a dialog that is still finishing: every dialog of the process (the main window
// among them) is closed on the next turn of the event loop, after the caller has ended. UI thread only.

#include <functional>

namespace shell {

void CloseAllProcessDialogsLater();
// Tests replace the closing; an empty function restores it.
void SetCloseAllDialogsHook(std::function<void()> hook);

}  // namespace shell
