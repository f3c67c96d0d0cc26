#pragma once

// Installs what the alarm module gives the main window: the vehicle-alarm subscription and the alarm sound
// player; and removes, on a worker, the alarm pictures that programs which have ended left behind. Called once by
// the program before the main window is made.
void InstallAlarmServices();
