// A plug-in with its own static copy of platform/core that posts through PostMessage and reports a diagnostic:
// proves that every copy binds to the one hook table and the one diagnostic sink the program installed.

#include "platform/Diagnostics.h"
#include "platform/WindowHooks.h"

extern "C" __attribute__((visibility("default"))) int HookProbe_Post(HWND window, UINT message) {
    return PostMessage(window, message, 7, 8);
}

extern "C" __attribute__((visibility("default"))) void HookProbe_Report(const char* text) {
    platform::ReportDiagnostic(text);
}
