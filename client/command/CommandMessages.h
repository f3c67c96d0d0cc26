#pragma once

// Private window messages of the device-command windows, by receiver. One value can mean different things at
// different windows; each constant names its receiver. Transfer notices carry the library's message code in
// wParam and its parameter in lParam unless a line says otherwise.

#include "platform/WinTypes.h"

// ---- firmware and upgrade-by-message windows, picture delivery
constexpr UINT WM_FILE_UPLOAD_MSG = WM_USER + 0x1900;  // upload of the file to the server
constexpr UINT WM_DEV_UPGRADE_MSG = WM_USER + 0x1901;  // one device's upgrade or delivery
constexpr UINT WM_START_UPLOAD = WM_USER + 0x1902;     // the window starts its next upload

// ---- parameter windows (host, multi-device application)
constexpr UINT WM_CFG_DOWNLOAD_MSG = WM_USER + 0x1903;  // configuration download notice
constexpr UINT WM_CFG_UPLOAD_MSG = WM_USER + 0x1904;    // upload of the configuration file
constexpr UINT WM_CFG_SETDEV_MSG = WM_USER + 0x1905;    // the device applies the uploaded file
// At the host: a parameter reply arrived (wParam: the already released result message, never read).
constexpr UINT WM_CFG_PARAM_DONE = WM_USER + 0x1906;
// At the multi-device window: the selection added vehicles (wParam: the target list).
constexpr UINT WM_CFG_LIST_ADDED = WM_USER + 0x1906;
constexpr UINT WM_CFG_SHOW_PLUGIN = WM_USER + 0x1908;  // the host creates the plug-in's window

// ---- device time prompt
constexpr UINT WM_DEVTIME_RESULT = WM_USER + 1001;  // wParam: CmdResultMsg*, released by the handler

// ---- motion-detection area
constexpr UINT WM_MOTION_READ_RESULT = WM_USER + 0x2101;  // wParam: CmdResultMsg*, released by the handler
constexpr UINT WM_MOTION_SAVE_RESULT = WM_USER + 0x2102;  // wParam: CmdResultMsg*, released by the handler
constexpr UINT WM_MOTION_SNAPSHOT = WM_USER + 0x2103;     // wParam: 1 failed, 3 done; lParam: a value

static_assert(WM_FILE_UPLOAD_MSG == 0x1D00 && WM_CFG_SHOW_PLUGIN == 0x1D08);
static_assert(WM_DEVTIME_RESULT == 2025 && WM_MOTION_READ_RESULT == 0x2501);
