#pragma once

// Private messages of the map panes: those the map pane handles itself and those it and the resource panel send
// to their parent, the map area manager.

#include "platform/WinTypes.h"

namespace mappane {

// Handled by the map pane. A menu click names what was clicked as it was when the map reported it (a key may be
// freed and taken by another vehicle or marker before the message is handled).
constexpr UINT WM_MAP_MENU_CLICK = WM_USER + 0x2000;         // wParam vehicle id, lParam sub << 16 | menu
constexpr UINT WM_MAP_MARKER_MENU_CLICK = WM_USER + 0x2008;  // wParam alarm marker serial, lParam sub << 16 | menu
constexpr UINT WM_MAP_CONFIG_REPLY = WM_USER + 0x2004;       // wParam CmdResultMsg* (owned)
constexpr UINT WM_MAP_DISPATCH_VEHICLE = WM_USER + 0x2007;   // wParam vehicle id

// Sent to the parent.
constexpr UINT WM_MAP_HIDE_RESSEARCH = WM_USER + 0x1001;     // from the resource panel: back to the map
constexpr UINT WM_MAP_SHOW_RESSEARCH = WM_USER + 0x2001;     // wParam alarm marker key
constexpr UINT WM_MAP_TOGGLE_RESSEARCH = WM_USER + 0x2002;   // the resource panel is shown or hidden
constexpr UINT WM_MAP_SMS_TARGET = WM_USER + 0x2003;         // wParam vehicle id: to the text-message window
constexpr UINT WM_MAP_AREA_SEARCH = WM_USER + 0x2005;        // the pane's area search record is filled
constexpr UINT WM_MAP_DISPATCH_AT_ALARM = WM_USER + 0x2006;  // wParam alarm marker key

}  // namespace mappane
