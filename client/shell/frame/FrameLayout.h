#pragma once

// The main window's frame as pure functions: where the top bar, the information strip, the page panes and
// the bottom strip go for a client rectangle and the build variant; the restore rectangle handed to the
// top bar; and the toast's padding rule.

#include "platform/WinTypes.h"

namespace shell {

enum class FrameVariant {
    Standard,    // top bar 68 high, bottom strip 22
    InfoStrip,   // client bit 12: top bar 80, information strip 24, bottom strip 29
    TallTopBar,  // skin bit 18: top bar 96 (48 with sub-client bit 0), bottom strip 22
};

// Client bit 12 wins over skin bit 18.
FrameVariant ChooseFrameVariant(bool bClientBit12, bool bClientBit18);

struct FrameRects {
    RECT top{};
    RECT info{};
    RECT pages{};
    RECT bottom{};
    bool bBarsShown = true;  // top bar and bottom strip (and information strip where it is used)
    bool bInfoShown = false;
};

// Rectangles are (left, top, right, bottom). In full screen the pages cover the whole rectangle and the
// bars are hidden.
FrameRects ComputeFrameLayout(const RECT& client, FrameVariant variant, bool bSubClientBit0, bool bFullScreen);

// The rectangle the main window takes when it is restored from maximised: one eighth of the full-screen
// width and one sixth of its height in from each side.
RECT ComputeRestoreRect(int nFullScreenWidth, int nFullScreenHeight);

// Tab characters appended to a toast's body when its title is longer, so the title fits.
int ToastTabPadding(int nTitleLength, int nBodyLength);

}  // namespace shell
