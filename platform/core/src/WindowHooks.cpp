#include "platform/WindowHooks.h"

#include <atomic>

namespace {

// Tables installed so far stay for the process's life, so a post in flight on another thread never reads a
// freed table. Installs are rare (start-up, tests).
struct InstalledHooks {
    platform::WindowHooks hooks;
    InstalledHooks* previous = nullptr;
};
std::atomic<InstalledHooks*> g_installed{nullptr};

const platform::WindowHooks* CopyOf(const platform::WindowHooks& hooks) {
    auto* node = new InstalledHooks{hooks, g_installed.load()};
    while (!g_installed.compare_exchange_weak(node->previous, node)) {
    }
    return &node->hooks;
}

}  // namespace

// The process-wide slot; exported so every copy of this file binds to one variable (see the header).
extern "C" {
__attribute__((visibility("default"))) std::atomic<const platform::WindowHooks*> OrvaneWindowHooks{nullptr};
}

namespace {
const platform::WindowHooks* Hooks() {
    return OrvaneWindowHooks.load(std::memory_order_acquire);
}
}  // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->post == nullptr || window == nullptr) return FALSE;
    return hooks->post(window, message, wParam, lParam);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->send == nullptr || window == nullptr) return 0;
    return hooks->send(window, message, wParam, lParam);
}

BOOL IsWindow(HWND window) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->isWindow == nullptr || window == nullptr) return FALSE;
    return hooks->isWindow(window);
}

namespace platform {
void* WidgetOfWindow(HWND window) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->widget == nullptr || window == nullptr) return nullptr;
    return hooks->widget(window);
}

void InstallWindowHooks(const WindowHooks& hooks) {
    OrvaneWindowHooks.store(CopyOf(hooks), std::memory_order_release);
}
}  // namespace platform
