#pragma once

// Where the record search module puts its panes, and the playback pane its grid and control bar; plain
// arithmetic over client rectangles so the windows stay thin.

#include "platform/WinTypes.h"

struct RecSearchLayout {
    RECT chooser{};  // empty unless the chooser variant shows it
    RECT conditions{};
    RECT playback{};
    RECT results{};
};

// The module pane (client (L, T, R, B)): the condition column of leftWidth pixels (305 with Client bit 12,
// 285 under the chooser with Client bit 18), playback over 70 % of the right part, results below. None for
// a client lower than one pixel.
bool LayoutRecSearch(const RECT& client, int leftWidth, bool clientBit12, bool clientBit18, RecSearchLayout* out);

struct PlaybackPaneLayout {
    RECT grid{};
    RECT bar{};  // 63 pixels high
};

// The playback pane: at most 4:3 of the height wide, centred; the grid above the 63-pixel control bar.
PlaybackPaneLayout LayoutPlaybackPane(const RECT& client);
