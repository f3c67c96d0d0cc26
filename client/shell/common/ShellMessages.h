#pragma once

// Private window messages of the shell's windows, by receiver. One value can mean different things at
// different windows; each constant names its receiver.

#include "platform/WinTypes.h"

// ---- main window (CKestovaDlg)
constexpr UINT WM_LOGIN_STATE = WM_USER + 0x1000;    // wParam: login code (the login callback posts it)
constexpr UINT WM_OPEN_TALKBACK = WM_USER + 0x1006;  // wParam: the device id the countdown tip carried
constexpr UINT WM_MC_MESSAGE = WM_USER + 0x106;      // wParam: CmdResultMsg*, released by the handler
// wParam: the whole vehicle id (low 32 bits) and the channel (high 32 bits); lParam: the timer's span in ms.
constexpr UINT WM_CHANNEL_TIMER = WM_USER + 0x1009;
constexpr UINT WM_VEHICLE_ALARM = WM_USER + 0x1010;  // wParam: record kind; lParam: heap copy of the record
// Posted by the main window to itself: work the timer manager's thread hands to the UI thread.
constexpr UINT WM_VIDEO_IDLE = WM_USER + 0x1020;
constexpr UINT WM_LOGOUT_IDLE = WM_USER + 0x1021;
constexpr UINT kCmdToggleEventPane = 32941;

// ---- central pane (CDlgMain)
constexpr UINT WM_LOGIN_DONE = WM_USER + 0x4001;

// ---- event pane (CDlgPaneEvent)
constexpr UINT WM_EVENTPANE_START = WM_USER + 0x108;
constexpr UINT WM_SNAPSHOT_EVENT = WM_USER + 0x3EA;  // wParam: 2 requested, 1 failed, 3 finished
constexpr UINT WM_EVENT_RECORD = WM_USER + 0x100;    // wParam: a _tagEventInfo of the event pool

// ---- top bar (CDlgTopTag); WM_MENUBUTTON_HOVER comes with the menu buttons (controls/CxMenuButton.h)
constexpr UINT WM_TOPTAG_LOGOCHANGED = WM_USER + 0x1007;  // the logo set-up changed the logo files
constexpr UINT WM_TOPTAG_LOGORELEASE = WM_USER + 0x1008;  // the logo set-up replaces the logo file
constexpr UINT WM_TOPTAG_CHANGEPSW = WM_USER + 0x1009;
constexpr UINT WM_TOPTAG_ABOUT = WM_USER + 0x1010;
constexpr UINT WM_TOPTAG_FUELCFG = WM_USER + 0x1011;

// ---- settings page host (CDlgSystemSetMax) and the settings pane (CDlgSystemSetup)
constexpr UINT WM_SYSPAGE_SELECT = WM_USER + 0x1240;     // wParam: page key (from the page strip)
constexpr UINT WM_SYSPAGE_OIL_SHOWN = WM_USER + 0x1241;  // the fuel-sensor page (key 5) was selected
// Posted by the device tree to the settings pane; lParam: the vehicle of the double-clicked item.
constexpr UINT WM_SETUP_DEVICE_PICKED = WM_USER + 0x3001;
// Posted by the settings pane to its alarm linkage and fuel-sensor pages; lParam as above.
constexpr UINT WM_SETUP_PAGE_DEVICE = WM_USER + 0x3002;
