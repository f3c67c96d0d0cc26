#pragma once

// Fills every subsystem's host table with the main window's panes and windows, as the program does before its
// main window is made (and the tests that make one).
void WireSubsystems();
