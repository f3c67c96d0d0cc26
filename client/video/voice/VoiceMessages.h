#pragma once

// State messages of the voice sessions to the voice panel: wParam is the media library's message code.

#include "platform/WinTypes.h"

constexpr UINT WM_VOICE_MONITOR_STATE = 0x400 + 0x1000;    // 5120
constexpr UINT WM_VOICE_TALKBACK_STATE = 0x400 + 0x1001;   // 5121
constexpr UINT WM_VOICE_BROADCAST_STATE = 0x400 + 0x1002;  // 5122

// A session start refused before any channel was opened: the target cannot be named to the media library
// (a device IDNO longer than the talk-back's field, a vehicle the registry does not hold, one without a device).
constexpr int kVoiceStartRefused = -1;
