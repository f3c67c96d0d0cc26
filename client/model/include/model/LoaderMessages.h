#pragma once

// The after-login loader's messages to its owner and to the device tree pane.

#include "platform/WinTypes.h"

constexpr UINT WM_LOGIN_LOADSTEP = WM_USER + 0x1001;
// Sent on a reload: CVMgrDevice* valid during the call / 0.
constexpr UINT WM_LOADER_DATA = WM_USER + 0x2000;
