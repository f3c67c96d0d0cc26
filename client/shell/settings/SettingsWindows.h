#pragma once

// Opens the settings windows for the calls other windows hand over: "CDlgSystemSet::DoModal" (command 32908 of
// the top bar and the other-settings pane) and "CDlgSystem::DoModal" (page button 41000 of the bit-12 build).
// Both run modally without a parent, started from the event loop right after the call. Call once at start-up,
// on the UI thread.
void RegisterSettingsWindows();
