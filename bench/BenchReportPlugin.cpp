// A report plug-in of the VP_ interface for the benchmarks: it does what the web-browser plug-in does with the
// device list (nothing) and remembers how many vehicles the last list held (BenchReport_Received, -1 before any).

#include "vessa/vessa_browser.h"

namespace {

int g_received = -1;
int g_handle = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int BenchReport_Received() {
    return g_received;
}

VP_EXPORT int VP_Initialize(void) {
    return 0;
}

VP_EXPORT int VP_OpenHandle(HWND parent, VP_HANDLE* handle) {
    if (parent == nullptr || handle == nullptr) return 1;
    *handle = &g_handle;
    return 0;
}

VP_EXPORT int VP_SetDevList(VP_HANDLE, const void*, int count) {
    g_received = count;
    return 1;
}
