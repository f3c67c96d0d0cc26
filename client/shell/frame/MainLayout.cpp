/*
 * Computes where each pane goes by narrowing the client rectangle step by step. The left pane
 * fixes x, the left edge of the right area; the event height e and the side width s are then cut
 * from that area. One of three branches (settings page, one screen, several screens) places the
 * main panes, and the later steps overwrite visibility and, in full screen, the main pane itself.
 * The order therefore matters, and nothing is kept between calls.
 */
#include "frame/MainLayout.h"

#include <algorithm>

namespace shell {
namespace {

RECT Rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

PanePlacement Place(const RECT& rect, bool visible = true) {
    return PanePlacement{true, rect, visible};
}

}  // namespace

int EventPaneHeight(int nClientHeight) {
    // For a height of 900 the quotient is 201, so the pane gets 900 - 603 - 85 = 212.
    return nClientHeight - 3 * ((nClientHeight - 96) / 4) - 85;
}

QRect SecondScreenRect(const std::vector<ScreenInfo>& screens) {
    QRect last;
    for (const ScreenInfo& screen : screens) {
        last = screen.rect;
        if (!screen.bPrimary) return screen.rect;
    }
    return last;
}

MainLayoutResult ComputeMainLayout(const MainLayoutInput& in) {
    MainLayoutResult out;
    const int L = in.client.left, T = in.client.top, R = in.client.right, B = in.client.bottom;
    const bool multiScreen = in.screens.size() >= 2;

    // 1. Left control pane.
    int w = in.nLeftWidth;
    // Bit 18 is tested last and wins when both bits are set: the width is then 285, while the
    // wider gap of bit 12 still applies to x below.
    if (in.bClientBit12) w = 300;
    if (in.bClientBit18) w = 285;
    out.nLeftWidth = w;
    out.control = Place(Rect(L, T, L + w, B));

    // 2-4. Right area, event pane height, side width.
    const int x = in.bClientBit12 ? L + w + 5 : L + w + 1;
    out.nRightX = x;
    // A hidden pane takes no height; a dragged height counts only when positive and is capped at
    // the client height, so B - e never rises above T.
    const int e = !in.bEventPaneShown          ? 0
                  : in.nDraggedEventHeight > 0 ? std::min(in.nDraggedEventHeight, B - T)
                                               : EventPaneHeight(B - T);
    out.nEventHeight = e;
    const int minSide = in.bClientBit18 ? 310 : 284;
    // A quarter of the right area, but not below the minimum: 1600 wide gives 400, while 1000
    // would give 250 and is raised to 284, or to 310 with bit 18.
    const int s = std::max(static_cast<int>((R - x) * 0.25), minSide);
    out.nSideWidth = s;
    if (in.bClientBit18) out.navPages = NavPages::All;

    // 5. The settings module stays hidden unless page 6 of skin bit 18 shows it.
    out.settings = PanePlacement{false, {}, false};

    const RECT mainArea = Rect(x, T, R, B - e);
    int mainRight = R;
    bool previewShown = true, mapShown = true;

    if (in.nPage == 6 && in.bClientBit18) {
        // 7. The settings page.
        out.navPages = NavPages::Single;
        out.settings = Place(mainArea);
        previewShown = mapShown = false;
    } else if (!multiScreen) {
        // 8. One screen.
        switch (in.nPage) {
            case 0:
                out.nPreviewLimit = 0;
                out.preview = Place(mainArea);
                mapShown = false;
                break;
            case 1:
                out.map = Place(mainArea);
                previewShown = false;
                break;
            case 2:
            case 3: {
                const RECT mainPane = Rect(x, T, R - s, B - e);
                const RECT sidePane = Rect(R - s, T, R, B);
                // The side pane runs down to B, so the event pane must end where it begins;
                // otherwise the two would overlap.
                mainRight = R - s;
                out.nPreviewLimit = in.nPage == 2 ? 0 : 1;
                out.preview = Place(in.nPage == 2 ? mainPane : sidePane);
                out.map = Place(in.nPage == 2 ? sidePane : mainPane);
                break;
            }
            default:
                break;
        }
    } else {
        // 9. Two or more screens: the other pane fills the second screen and both stay shown.
        const QRect second = SecondScreenRect(in.screens);
        // The edges are built from width and height because QRect's right() and bottom() lie one
        // less than left plus width and top plus height.
        const RECT secondRect =
            Rect(second.left(), second.top(), second.left() + second.width(), second.top() + second.height());
        if (in.nPage == 0 || in.nPage == 2) {
            out.mapHost = PaneHost::SecondScreen;
            out.map = Place(secondRect);
            out.nPreviewLimit = 0;
            out.preview = Place(mainArea);
        } else if (in.nPage == 1 || in.nPage == 3) {
            out.previewHost = PaneHost::SecondScreen;
            out.preview = Place(secondRect);
            out.map = Place(mainArea);
        }
    }

    // 10. Visibility by the page table.
    out.preview.bVisible = previewShown;
    out.map.bVisible = mapShown;

    // 11. Event pane under the main pane.
    out.event = PanePlacement{true, Rect(x, B - e, mainRight, B), e > 0 && in.bEventPaneShown};

    // 12. Full screen: the page's main pane takes the whole client rectangle.
    if (in.bFullScreen && in.nPage >= 0 && in.nPage <= 3) {
        out.control.bVisible = false;
        out.event.bVisible = false;
        const bool previewMain = in.nPage == 0 || in.nPage == 2;
        // These are references into the result, so the assignments below change out itself. With
        // several screens the other pane keeps its place on the second one.
        PanePlacement& main = previewMain ? out.preview : out.map;
        PanePlacement& other = previewMain ? out.map : out.preview;
        main = Place(in.client);
        if (previewMain)
            out.previewHost = PaneHost::Child;
        else
            out.mapHost = PaneHost::Child;
        if (!multiScreen) other.bVisible = false;
    }
    return out;
}

}  // namespace shell
