#pragma once

// The MDVR_ configuration plug-in interface: one header for the host (the parameter window's plug-in manager)
// and the configuration plug-ins (tunora_16_qz, tunora_14_vkt).
//
// Its Linux form:
// - The ten exports are plain C names without calling-convention decoration; each plug-in lists exactly them
//   (and OrvaneWindowHooks, below) in its version script, and a test compares `nm -D` with that list. The host
//   binds them with GetProcAddress by these names.
// - The parent window is platform/core's HWND; the message is platform/ui's MSG record.
// - A plug-in finds the host's parent widget through platform::WidgetOfWindow, which goes through the one
//   hook table of the process, the exported variable OrvaneWindowHooks that the dynamic linker binds to the
//   program's copy. The window layer that the plug-in's controls link has its registry behind the exported
//   OrvaneWindowRegistry, bound the same way: the program's window registry stays the only one, so window
//   ids never collide and messages reach the plug-in's windows. Each plug-in's version script lists both
//   names; the program exports them.
// - Plug-ins link the same Qt 6 libraries as the program, carry their own copies of the foundation and the
//   controls (their own language table and settings), run every export and callback on the host's UI thread
//   and start no thread.
// - ParamBuf is shared in memory between host and plug-in inside one process.

#include "platform/WinTypes.h"
#include "linkara/linkara.h"
#include "platform/ui/Msg.h"

// ParamBuf, one request or reply (nLength meaningful bytes of 8-bit text in the thread code page, the bytes
// after them zero), is the network client library's record, which the host hands on to the device as it is.
static_assert(sizeof(ParamBuf) == 1028, "ParamBuf is a 32-bit length and 1024 bytes back to back");

constexpr int kParamTextBytes = 1024;

// The parameter exchange: type 0 for a page's request. Non-zero: the host filled reply; 0: failure.
using ParamCallback = int (*)(int type, ParamBuf* request, ParamBuf* reply, void* user);
// Moves a configuration file to (import 1) or from (import 0) the device. Non-zero: success.
using CfgFileCallback = int (*)(int import, const char* path, void* user);

#define MDVR_EXPORT extern "C" __attribute__((visibility("default")))

// Names the plug-in's log module and makes `file` (8-bit path) its language file when it can be read. Always 1.
MDVR_EXPORT int MDVR_SetLangPath(const char* file);
// Preferred size of the plug-in window in pixels.
MDVR_EXPORT int MDVR_GetDisplayWidth();
MDVR_EXPORT int MDVR_GetDisplayHeight();
// Stores both callbacks and the user value passed back to them, replacing earlier ones.
MDVR_EXPORT void MDVR_SetConfigFunction(ParamCallback param, CfgFileCallback file, void* user);
// Creates the plug-in's root window filling `parent` and shows it; 0. `text` is not read (may be null). The
// root window belongs to the parent widget and dies with it.
MDVR_EXPORT int MDVR_DisplayConfig(HWND parent, const char* text);
// Non-zero when the plug-in consumed the message (Tab moves the focus inside the plug-in's windows).
MDVR_EXPORT int MDVR_DllPreTranslateMessage(MSG* message);
MDVR_EXPORT int MDVR_ActivePage();
MDVR_EXPORT int MDVR_SaveLocalCfgFile(const char* path, int flag);
// 1 and the count taken when 1 <= count <= 15; else 0 and nothing changes.
MDVR_EXPORT int MDVR_SetDevChannelNum(int count);
// 0: the plug-in works on-line, page by page through the parameter callback.
MDVR_EXPORT int MDVR_IsLoadConfigFile();
