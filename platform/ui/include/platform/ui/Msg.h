#pragma once

// The window-message record that pre-translation hooks and plug-in interfaces pass around (MSG*).

#include "platform/WinTypes.h"

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
