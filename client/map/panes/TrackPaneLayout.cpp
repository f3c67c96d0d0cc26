/*
 * Turns a client rectangle and the page's flags into part rectangles in two steps: the skin fixes
 * the left column and what remains beside it, then the flags decide how the map and the
 * information pane share that remainder. Nothing is kept between calls.
 */
#include "map/panes/TrackPaneLayout.h"

#include "model/GpsText.h"

namespace shell {

namespace {

constexpr int kBit12Band = 300;
constexpr int kBit12Inset = 5;
constexpr int kBit18Width = 285;
constexpr int kChooserHeight = 50;
constexpr double kMapShare = 0.618;

}  // namespace

TrackPaneRects ComputeTrackPaneLayout(const RECT& client, int nLeftWidth, TrackPaneSkin skin, bool bMapModule,
                                      bool bEventPaneShown) {
    TrackPaneRects r;
    RECT column{};
    switch (skin) {
        case TrackPaneSkin::Standard:
            r.control = {client.left, client.top, nLeftWidth, client.bottom};
            column = {nLeftWidth + 1, client.top, client.right - 1, client.bottom};
            break;
        case TrackPaneSkin::Bit12:
            r.control = {client.left + kBit12Inset, client.top + kBit12Inset, kBit12Band - kBit12Inset,
                         client.bottom - kBit12Inset};
            r.bControlPlacesChildren = true;
            column = {kBit12Band + kBit12Inset, client.top + 1, client.right - 3, client.bottom - 5};
            break;
        case TrackPaneSkin::Bit18:
            r.chooser = {client.left, client.top, client.left + kBit18Width, client.top + kChooserHeight};
            r.bChooserShown = true;
            r.control = {client.left, client.top + kChooserHeight, client.left + kBit18Width, client.bottom};
            r.bControlPlacesChildren = true;
            column = {client.left + kBit18Width + 1, client.top, client.right - 1, client.bottom};
            break;
    }
    // Tested before the event pane flag: without a map the information pane takes the whole column
    // even when bEventPaneShown is false.
    if (!bMapModule) {
        r.bMapShown = false;
        r.info = column;
        return r;
    }
    if (!bEventPaneShown) {
        r.map = column;
        r.bInfoShown = false;
        return r;
    }
    // The share is of the client's height, not the column's. For Bit12 and a client of (0, 0,
    // 1200, 900) the map gets 556 pixels, from 1 to 557; the information pane then runs from 562
    // to 890 after its two 5-pixel gaps.
    const int mapHeight = static_cast<int>((client.bottom - client.top) * kMapShare);
    r.map = {column.left, column.top, column.right, column.top + mapHeight};
    r.info = {column.left, r.map.bottom, column.right, column.bottom};
    if (skin == TrackPaneSkin::Bit12) {
        r.info.top += 5;
        r.info.bottom -= 5;
    }
    return r;
}

uint32_t TaskEndTime(uint32_t time812, uint32_t time816) {
    return model::ComparePackedTime(time816, time812) == 1 ? time816 : time812;
}

}  // namespace shell
