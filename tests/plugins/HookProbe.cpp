// A plug-in with its own static copy of platform/core that posts through PostMessage: proves that every copy
// binds to the one hook table the program installed.

#include "platform/WindowHooks.h"

extern "C" __attribute__((visibility("default"))) int HookProbe_Post(HWND window, UINT message) {
    return PostMessage(window, message, 7, 8);
}
