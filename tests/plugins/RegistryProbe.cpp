// A plug-in with its own static copy of the window layer: its windows must land in the program's one window
// registry (ids that never collide, messages posted by the program delivered).

#include <QWidget>

#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {
LPARAM g_received = 0;
}

// A window of the plug-in's copy that records the lParam of WM_USER + 3.
extern "C" __attribute__((visibility("default"))) HWND RegistryProbe_MakeWindow(void* parent) {
    auto* window = new QWidget(static_cast<QWidget*>(parent));
    platform::ui::MessageTargetOf(window)->SetHandler(WM_USER + 3, [](WPARAM, LPARAM lParam) -> LRESULT {
        g_received = lParam;
        return 1;
    });
    return platform::ui::HwndOf(window);
}

extern "C" __attribute__((visibility("default"))) LPARAM RegistryProbe_Received() {
    return g_received;
}
