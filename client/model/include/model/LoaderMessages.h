#pragma once

// The after-login loader's messages to its owner and to the device tree pane.

#include "platform/WinTypes.h"

constexpr UINT WM_LOGIN_LOADSTEP = WM_USER + 0x1001;
// Posted on a reload: CVMgrDevice* owned by the receiver, which frees it / 0.
constexpr UINT WM_LOADER_DATA = WM_USER + 0x2000;
