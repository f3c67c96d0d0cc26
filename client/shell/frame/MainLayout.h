#pragma once

// Where the central pane puts its children for a page: the left control pane, the live-video preview, the
// map area, the event pane along the bottom and (skin bit 18, page 6) the settings module. A pure function
// of the client rectangle, the settings and the screens, so the rules are tested without windows.
//
// Pages: 0 preview; 1 map; 2 preview with the map at the side; 3 map with the preview at the side; 6 the
// settings module (skin bit 18 only). With two or more screens the pane that is not the page's main pane
// goes to the first screen that is not the primary one, filling it.

#include <QRect>

#include <vector>

#include "platform/WinTypes.h"

namespace shell {

struct ScreenInfo {
    QRect rect;  // whole rectangle in virtual-desktop coordinates
    bool bPrimary = false;
};

struct MainLayoutInput {
    RECT client{};         // the central pane's client rectangle
    int nLeftWidth = 245;  // [UI] LeftWidth
    bool bClientBit12 = false;
    bool bClientBit18 = false;
    bool bEventPaneShown = true;
    int nDraggedEventHeight = 0;  // the height the operator dragged the event pane to; 0: the formula's
    int nPage = 3;
    bool bFullScreen = false;
    std::vector<ScreenInfo> screens;  // in the system's order; empty counts as one screen
};

struct PanePlacement {
    bool bPlace = false;  // false: the pane keeps its geometry
    RECT rect{};
    bool bVisible = false;
};

enum class PaneHost { Child, SecondScreen };
enum class NavPages { Unchanged, All, Single };

struct MainLayoutResult {
    int nLeftWidth = 0;
    int nRightX = 0;  // left edge of the right area
    int nEventHeight = 0;
    int nSideWidth = 0;
    PanePlacement control;
    PanePlacement preview;
    PanePlacement map;
    PanePlacement event;
    PanePlacement settings;
    PaneHost previewHost = PaneHost::Child;
    PaneHost mapHost = PaneHost::Child;
    int nPreviewLimit = -1;  // the largest layout option handed to the preview; -1 leaves it
    NavPages navPages = NavPages::Unchanged;
};

// Event pane height for a client height H: H - 3 * ((H - 96) / 4) - 85, the quotient truncated toward zero.
int EventPaneHeight(int nClientHeight);
// The rectangle of the first screen that is not the primary one; the last screen examined when all are
// primary (with one screen, that one). Empty with no screens.
QRect SecondScreenRect(const std::vector<ScreenInfo>& screens);

MainLayoutResult ComputeMainLayout(const MainLayoutInput& in);

}  // namespace shell
