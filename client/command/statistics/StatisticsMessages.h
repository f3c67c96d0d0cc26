#pragma once

// Private window messages of the flow windows. wParam: the CmdResultMsg*, released by the handler.

#include "platform/WinTypes.h"

constexpr UINT WM_NETFLOW_READ = WM_USER + 0x2101;    // lParam: the CDevGet3gInfo at the statistics list, else 0
constexpr UINT WM_NETFLOW_SET = WM_USER + 0x2102;     // lParam 0
constexpr UINT WM_NETFLOW_CLEAR = WM_USER + 0x2103;   // lParam 0
constexpr UINT WM_NETFLOW_ADJUST = WM_USER + 0x2104;  // lParam 0

static_assert(WM_NETFLOW_READ == 0x2501 && WM_NETFLOW_ADJUST == 0x2504);
