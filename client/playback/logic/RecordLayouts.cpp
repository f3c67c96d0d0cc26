/*
 * Splits client rectangles into pane rectangles by arithmetic alone; both functions keep no state
 * and move no window.
 */
#include "playback/logic/RecordLayouts.h"

bool LayoutRecSearch(const RECT& client, int leftWidth, bool clientBit12, bool clientBit18, RecSearchLayout* out) {
    const LONG L = client.left, T = client.top, R = client.right, B = client.bottom;
    // On failure *out stays untouched, so the caller must test the result before using it.
    if (B - T < 1 || out == nullptr) return false;
    *out = RecSearchLayout{};
    LONG w = leftWidth;
    // Bit 12 wins when both bits are set; leftWidth counts with neither.
    if (clientBit12) {
        w = 305;
        out->conditions = RECT{L + 5, T + 5, 300 - 5, B - 5};
    } else if (clientBit18) {
        w = 285;
        out->chooser = RECT{L, T, L + 285, T + 50};
        out->conditions = RECT{L, T + 50, L + 285, B};
    } else {
        out->conditions = RECT{L, T, L + w, B};
    }
    const LONG x = L + w;
    // Truncated to whole pixels: T = 0 and B = 101 give 70.7, so the split lies at 70.
    const LONG y = static_cast<LONG>(B - (B - T) * 0.3);
    out->playback = RECT{x, T, R, y};
    out->results = RECT{x, y, R, B};
    return true;
}

PlaybackPaneLayout LayoutPlaybackPane(const RECT& client) {
    LONG L = client.left, R = client.right;
    const LONG T = client.top, B = client.bottom;
    const LONG W = (B - T) * 4 / 3;
    // A client 1000 wide and 600 high has W = 800, so 100 pixels go on either side; a narrower one
    // keeps its full width.
    if (R - L > W) {
        const LONG margin = (R - W - L) / 2;
        L += margin;
        R -= margin;
    }
    PlaybackPaneLayout layout;
    layout.grid = RECT{L, T + 1, R, B - 65};
    layout.bar = RECT{L, B - 64, R, B - 1};
    return layout;
}
