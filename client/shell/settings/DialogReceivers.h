#pragma once

// Puts the small settings dialogs behind the calls that the top bar and the settings pages hand over by
// name: hot keys, logo set-up (with the window to notify) and change password. Called once by the
// application at start-up (tests open the dialogs themselves). UI thread.

namespace settings {

void InstallDialogReceivers();

}  // namespace settings
