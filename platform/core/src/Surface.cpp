#include "platform/Surface.h"

namespace {

// Tables installed so far, kept in a list for the process's life, so a call in flight on another thread
// never reads a freed table. Installs are rare (start-up, tests), so the few bytes kept do not matter.
struct InstalledHooks {
    platform::SurfaceHooks hooks;
    InstalledHooks* previous = nullptr;
};
std::atomic<InstalledHooks*> g_installed{nullptr};

const platform::SurfaceHooks* CopyOf(const platform::SurfaceHooks& hooks) {
    auto* node = new InstalledHooks{hooks, g_installed.load()};
    while (!g_installed.compare_exchange_weak(node->previous, node)) {
    }
    return &node->hooks;
}

}  // namespace

// The process-wide slot; exported so every copy of this file binds to one variable (see the header).
extern "C" {
__attribute__((visibility("default"))) std::atomic<const platform::SurfaceHooks*> OrvaneSurfaceHooks{nullptr};
}

namespace {
const platform::SurfaceHooks* Hooks() {
    return OrvaneSurfaceHooks.load(std::memory_order_acquire);
}
}  // namespace

namespace platform {
void InstallSurfaceHooks(const SurfaceHooks& hooks) {
    OrvaneSurfaceHooks.store(CopyOf(hooks), std::memory_order_release);
}
}  // namespace platform

BOOL SurfaceGetSize(HWND window, SIZE* size) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->getSize == nullptr || window == nullptr || size == nullptr) return FALSE;
    return hooks->getSize(window, size);
}

HDC SurfaceBeginFrame(HWND window, const platform::SurfacePicture& picture) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->beginFrame == nullptr || window == nullptr) return nullptr;
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0 ||
        picture.strideBytes < picture.width * 4)
        return nullptr;
    return hooks->beginFrame(window, picture);
}

void SurfaceEndFrame(HWND window, HDC dc) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->endFrame == nullptr || window == nullptr || dc == nullptr) return;
    hooks->endFrame(window, dc);
}

BOOL SurfaceDrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int pixelHeight) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->drawText == nullptr || dc == nullptr || text == nullptr) return FALSE;
    return hooks->drawText(dc, x, y, text, colour, pixelHeight);
}

BOOL SurfaceRepaint(HWND window) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->repaint == nullptr || window == nullptr) return FALSE;
    return hooks->repaint(window);
}
