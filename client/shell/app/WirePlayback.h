#pragma once

// Fills the record search's host table (playback/PlaybackHost.h) with the main window's panes.
void WirePlayback();
