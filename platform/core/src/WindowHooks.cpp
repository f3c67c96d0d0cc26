#include "platform/WindowHooks.h"

#include <atomic>

namespace {
// Installed once at start-up before any library thread runs; read without a lock afterwards.
std::atomic<BOOL (*)(HWND, UINT, WPARAM, LPARAM)> g_post{nullptr};
std::atomic<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)> g_send{nullptr};
std::atomic<BOOL (*)(HWND)> g_isWindow{nullptr};
}  // namespace

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto post = g_post.load();
    return post != nullptr && window != nullptr ? post(window, message, wParam, lParam) : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto send = g_send.load();
    return send != nullptr && window != nullptr ? send(window, message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND window) {
    auto isWindow = g_isWindow.load();
    return isWindow != nullptr && window != nullptr ? isWindow(window) : FALSE;
}

namespace platform {
void InstallWindowHooks(const WindowHooks& hooks) {
    g_post = hooks.post;
    g_send = hooks.send;
    g_isWindow = hooks.isWindow;
}
}  // namespace platform
