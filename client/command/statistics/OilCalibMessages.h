#pragma once

// Private messages of the fuel-sensor calibration page (its own receiver's numbers).

#include "common/ShellMessages.h"
#include "platform/WinTypes.h"

constexpr UINT WM_OILCAL_QUERY_FAILED = 0x401;
constexpr UINT WM_OILCAL_QUERY_DONE = 0x402;
// wParam: the write request's end kind (2 failed, 3 finished).
constexpr UINT WM_OILCAL_SET_RESULT = 0x403;
// Records of the running download wait in the page's queue (no argument).
constexpr UINT WM_OILCAL_QUERY_DATA = 0x404;
// lParam: the vehicle id, -1 for none; the settings pane's pick message.
constexpr UINT WM_OILCAL_VEHICLE = WM_SETUP_PAGE_DEVICE;
