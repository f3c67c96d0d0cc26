#pragma once

// Fills the device commands' host table (command/CommandHost.h) with the main window's panes.
void WireCommand();
