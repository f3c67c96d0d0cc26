#pragma once

// Private window messages of the text, port-data, dispatch and SMS windows.

#include "platform/WinTypes.h"

// A command result: at the text and port-data windows wParam 0 and lParam the CmdResultMsg*; at the dispatch
// window wParam the CmdResultMsg* and lParam the command's sequence. The handler releases the message.
constexpr UINT WM_SEND_RESULT = WM_USER + 255;
// The Enter key starts a send (posted by the window to itself).
constexpr UINT WM_SEND_BY_ENTER = WM_USER + 1;

static_assert(WM_SEND_RESULT == 0x4FF);
