#pragma once

// Posting and sending window messages from code that has no GUI toolkit. The window layer installs the
// hooks at start-up; until it does, posting fails and sending returns 0.
//
// One hook table serves the whole process even though this file is linked statically into several shared
// objects: the table lives behind the exported variable OrvaneWindowHooks. A shared object that calls these
// functions lists that name in its version script, and the program that installs the hooks exports it (by
// itself when it links such a library, else with -Wl,--export-dynamic-symbol=OrvaneWindowHooks), so that the
// dynamic linker binds every copy to the same variable. A copy that is not bound posts nothing.

#include "platform/WinTypes.h"

// Queues the message for the window's thread. Returns FALSE when the window does not exist (any more), so
// the caller can free what it meant to hand over.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's handler and returns its result; from another thread, blocks until the window's
// thread has handled it. Returns 0 when the window does not exist.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);

namespace platform {
// The toolkit widget behind a window handle (a QWidget*), for libraries that put a window of their own into
// one of the program's; nullptr when the window does not exist. Call on the window's (the GUI) thread.
void* WidgetOfWindow(HWND window);
}  // namespace platform

namespace platform {

struct WindowHooks {
    BOOL (*post)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    LRESULT (*send)(HWND, UINT, WPARAM, LPARAM) = nullptr;
    BOOL (*isWindow)(HWND) = nullptr;
    void* (*widget)(HWND) = nullptr;
};

void InstallWindowHooks(const WindowHooks& hooks);

}  // namespace platform
