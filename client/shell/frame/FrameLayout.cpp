/*
 * Computes the frame's geometry from its arguments alone, without touching a window or a global.
 * The variant picked first decides how the bars and pages are stacked, and full screen is applied
 * on top of that result.
 */
#include "frame/FrameLayout.h"

namespace shell {
namespace {

RECT Sized(int x, int y, int width, int height) {
    return RECT{x, y, x + width, y + height};
}

}  // namespace

FrameVariant ChooseFrameVariant(bool bClientBit12, bool bClientBit18) {
    if (bClientBit12) return FrameVariant::InfoStrip;
    if (bClientBit18) return FrameVariant::TallTopBar;
    return FrameVariant::Standard;
}

FrameRects ComputeFrameLayout(const RECT& client, FrameVariant variant, bool bSubClientBit0, bool bFullScreen) {
    FrameRects out;
    const int L = client.left, T = client.top, B = client.bottom;
    // One pixel stays free on each side: a client from 0 to 1000 gives W = 998, from 1 to 999.
    const int W = client.right - L - 2;
    switch (variant) {
        case FrameVariant::Standard:
            out.top = Sized(L + 1, T + 1, W, 68);
            // The pages fill the gap exactly: with T = 0 and B = 700 they start at 69, are 608
            // high and end at 677, where the bottom strip begins.
            out.pages = Sized(L + 1, T + 69, W, B - T - 69 - 23);
            out.bottom = Sized(L + 1, B - 23, W, 22);
            break;
        case FrameVariant::InfoStrip:
            out.top = Sized(L + 1, T + 1, W, 80);
            out.info = Sized(L + 1, T + 81, W, 24);
            out.bInfoShown = true;
            out.pages = Sized(L + 1, T + 105, W, B - 30 - T - 105);
            out.bottom = Sized(L + 1, B - 30, W, 29);
            break;
        case FrameVariant::TallTopBar: {
            const int H = bSubClientBit0 ? 48 : 96;
            out.top = Sized(L + 1, T + 1, W, H);
            out.pages = Sized(L + 1, T + 1 + H, W, B - 23 - T - 1 - H);
            out.bottom = Sized(L + 1, B - 23, W, 22);
            break;
        }
    }
    // The bar rectangles keep their computed values; only the flags say that they are hidden.
    if (bFullScreen) {
        out.pages = client;
        out.bBarsShown = false;
        out.bInfoShown = false;
    }
    return out;
}

RECT ComputeRestoreRect(int cx, int cy) {
    return RECT{cx / 8, cy / 6, cx - cx / 8, cy - cy / 6};
}

int ToastTabPadding(int nTitleLength, int nBodyLength) {
    if (nTitleLength <= nBodyLength) return 0;
    // Rounds the difference up to whole groups of four: 10 against 4 gives 5 / 4 + 1 = 2.
    return (nTitleLength - nBodyLength - 1) / 4 + 1;
}

}  // namespace shell
