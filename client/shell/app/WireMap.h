#pragma once

// Fills the map panes' host table (map/MapPaneHost.h) with the main window's panes.
void WireMap();
