#pragma once

// The VP_ plug-in interface: one header for the host (the report pane's plug-in holder) and the web-browser
// plug-in vessa_browser, which shows one web page as a child window of a host window.
//
// Its Linux form:
// - Plain C names; the plug-in's version script lists exactly them (and OrvaneWindowHooks, through which the
//   plug-in finds the host's widget behind a window handle), and a test compares `nm -D` with that list.
// - Handles and addresses are pointer-sized; the address text is UTF-16 (char16_t).
// - Every export runs on the host's UI thread; the plug-in starts no thread and calls nothing back.
// - Results: 0 success, 1 failure or "not handled", as each function says.

#include "platform/WinTypes.h"

#define VP_EXPORT extern "C" __attribute__((visibility("default")))

// An open browser, made by VP_OpenHandle and given back to VP_MoveWnd and VP_CloseHandle.
using VP_HANDLE = void*;

// Closes the browser and frees it. 1 for a null handle, else 0; the handle is invalid afterwards.
VP_EXPORT int VP_CloseHandle(VP_HANDLE handle);
// Nothing to set up on this platform. Always 0.
VP_EXPORT int VP_Initialize(void);
// Plug-in messages (map configuration, model objects) are not used by the browser. Always 1.
VP_EXPORT int VP_MSG(int code, int value, void* data);
// Fits the browser over the whole client area of its parent. 1 for a null handle, else 0.
VP_EXPORT int VP_MoveWnd(VP_HANDLE handle);
// Makes a browser as a visible child of parent over its client area, showing the address and engine kind
// stored by VP_SetURL at the time of the call. 0 with *handle filled; 1 (no handle given out) when an
// argument is null or the parent is no window.
VP_EXPORT int VP_OpenHandle(HWND parent, VP_HANDLE* handle);
// Not used by the browser. Always 0.
VP_EXPORT int VP_SetCompetence(int competence);
// The device list, groups and states are not used by the browser (the host keeps ownership). Always 1.
VP_EXPORT int VP_SetDevGroup(VP_HANDLE handle, const void* data, int count);
VP_EXPORT int VP_SetDevList(VP_HANDLE handle, const void* data, int count);
VP_EXPORT int VP_SetDevState(VP_HANDLE handle, const void* data, int count);
// The language and theme folders (8-bit paths) are not used by the browser. Always 0.
VP_EXPORT int VP_SetLangPath(const char* path);
VP_EXPORT int VP_SetThemePath(const char* path);
// Stores the page address (NUL-terminated UTF-16) unless it is null or empty, and always the engine kind
// (1: the Chromium-style engine, anything else: the web-browser control). Always 1.
VP_EXPORT int VP_SetURL(const char16_t* url, int kind);
// Nothing to tear down. Always 0.
VP_EXPORT int VP_UnInitialize(void);
