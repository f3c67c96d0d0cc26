#pragma once

// Private messages of the map object windows (the editor and the my-map pane). Library callbacks post them
// to the window's HWND (their user pointer); a result message travels in wParam and is released by the
// handler, or by the discard function when the window is gone.

#include "platform/WinTypes.h"

constexpr UINT WM_MAPOBJ_RESULT = WM_USER + 0x1000;   // wParam: CmdResultMsg* of an add or delete
constexpr UINT WM_MAPLINE_ID = WM_USER + 0x1001;      // wParam: the new line's id
constexpr UINT WM_MAPLINE_FAILED = WM_USER + 0x1002;  // wParam: the error code
constexpr UINT WM_MAPLINE_DONE = WM_USER + 0x1003;
constexpr UINT WM_MAPLINE_IGNORED = WM_USER + 0x1004;  // accepted and ignored
