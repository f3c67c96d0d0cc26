#pragma once

// The settings windows other windows open: the system settings popup (command 32908 of the top bar and the
// other-settings pane), the system window (page button 41000 of the bit-12 build), the top bar's hot keys
// (33041), logo set-up (33029, with the bar's window to notify) and change password, and the local recording
// manager (the top bar's 32887 and the other-settings pane, owned by the main window). Each runs modally,
// started from the event loop right after the call. UI thread only.

#include "platform/WinTypes.h"

void OpenSystemSetWindow();
void OpenSystemWindow();
void OpenHotkeyWindow();
void OpenLogoSetupWindow(HWND notify);
void OpenPasswordWindow();
void OpenLocalRecordManager(HWND owner);
