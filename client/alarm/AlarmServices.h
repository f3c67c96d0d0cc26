#pragma once

// Installs what the alarm module gives the main window: the vehicle-alarm subscription and the alarm sound
// player. Called once by the program before the main window is made.
void InstallAlarmServices();
