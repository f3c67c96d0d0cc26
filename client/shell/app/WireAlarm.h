#pragma once

// Fills the alarm module's host table (alarm/AlarmHost.h) with the main window's panes and windows.
void WireAlarm();
