#pragma once

// Window handles for Qt widgets and the install call of the window layer.
//
// An HWND is an opaque id handed out by the registry (never a widget address); it stays unique for the
// whole run, so a stale HWND never names a newer window. A destroyed widget drops out of the registry:
// posting to its HWND fails and WidgetOf returns nullptr.

#include "platform/WinTypes.h"

class QWidget;

namespace platform::ui {

class CMessageTarget;

// The widget's handle, made on first use (call on the widget's thread). nullptr for a null widget.
HWND HwndOf(QWidget* widget);
// The widget behind a handle, or nullptr when the window is gone. Call on the GUI thread only.
QWidget* WidgetOf(HWND window);
// The widget's message target, attached on first use (call on the widget's thread).
CMessageTarget* MessageTargetOf(QWidget* widget);
// The message target of a live window, or nullptr. Call on the GUI thread only.
CMessageTarget* MessageTargetOf(HWND window);

// Installs the window hooks of platform/core (PostMessage, SendMessage, IsWindow) and the video-surface
// hooks, so Qt-free libraries reach windows. Call once after the QApplication exists; calling it again is
// harmless.
void InstallWindowLayer();

}  // namespace platform::ui

// Window timers in Windows vocabulary: WM_TIMER with wParam = id reaches the window's handler table. Called
// on the window's thread they act at once; from another thread they are queued to it. SetTimer returns the
// id, or 0 when the window does not exist or id is 0 (timer procedures are not supported: pass nullptr).
// KillTimer returns FALSE when the window is gone or, on the window's thread, when no such timer runs.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT intervalMs, void* timerProc = nullptr);
BOOL KillTimer(HWND window, UINT_PTR id);
