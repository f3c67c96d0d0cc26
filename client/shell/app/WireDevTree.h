#pragma once

// Fills the device tree's host table (devtree/DevTreeHost.h) with the main window's panes.
void WireDevTree();
