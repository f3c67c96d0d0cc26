#pragma once

// Where the track replay page puts its parts for a client rectangle: the replay control in a left column, the
// map over the track information pane in the right column (the map alone when the page's event pane is
// hidden, the information pane alone without the map module), and in the bit-18 skin the chooser strip above
// the control. Pure functions; rectangles are (left, top, right, bottom).

#include <cstdint>

#include "platform/WinTypes.h"

namespace shell {

enum class TrackPaneSkin {
    Standard,  // the control as wide as the [UI] LeftWidth setting
    Bit12,     // client bit 12: a 300-pixel band, inset by 5
    Bit18,     // client bit 18: the chooser strip above a 285-pixel control
};

struct TrackPaneRects {
    RECT control{};
    RECT chooser{};
    bool bChooserShown = false;
    bool bControlPlacesChildren = false;  // the skin places the control's children from the position store
    RECT map{};
    bool bMapShown = true;
    RECT info{};
    bool bInfoShown = true;
};

// The map takes 0.618 of the pane's height (whole pixels, truncated) when the event pane is shown.
TrackPaneRects ComputeTrackPaneLayout(const RECT& client, int nLeftWidth, TrackPaneSkin skin, bool bMapModule,
                                      bool bEventPaneShown);

// The end of a vehicle task (its packed times at bytes 812 and 816): the time at 816 when it is later than
// the one at 812, else the one at 812.
uint32_t TaskEndTime(uint32_t time812, uint32_t time816);

}  // namespace shell
