#pragma once

// Opens the settings windows for the calls other windows hand over: "CDlgSystemSet::DoModal" (command 32908 of
// the top bar and the other-settings pane), "CDlgSystem::DoModal" (page button 41000 of the bit-12 build), and
// the top bar's hot keys (33041), logo set-up (33029, with the bar's window to notify) and change password; and
// the local recording manager's window ("ARCHIVRA_ManageRec": the top bar's 32887 and the other-settings pane,
// owned by the main window). Each runs modally, started from the event loop right after the call. Call once at
// start-up, on the UI thread.
void RegisterSettingsWindows();
