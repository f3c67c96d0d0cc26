/*
 * Forwards drawing calls for a window or device context to a table of function pointers.
 * InstallSurfaceHooks copies the caller's table and publishes the copy with a release store; each
 * Surface call loads that pointer with acquire, checks the entry it needs and its handles, and
 * only then calls through. With no table or a null entry, a call returns FALSE or nullptr, or does
 * nothing. PackSurfacePlanes uses no hooks: it copies three image planes into buffers without row
 * padding.
 */
#include "platform/Surface.h"

#include <cstring>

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
    // A failed exchange writes the current head into node->previous, so the empty loop retries
    // with the right link and concurrent installs lose no node.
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
// Callers load the pointer once and keep it, so the entry they check and the one they call come
// from the same table even if another is installed meanwhile.
const platform::SurfaceHooks* Hooks() {
    return OrvaneSurfaceHooks.load(std::memory_order_acquire);
}
}  // namespace

namespace platform {

namespace {
// Reads width bytes from the start of each row, so stride must be at least width; the padding
// after them is dropped. Without padding, one memcpy takes the whole plane.
void CopyPlane(std::vector<BYTE>& to, const BYTE* from, int stride, int width, int height) {
    to.resize(static_cast<size_t>(width) * height);
    if (stride == width) {
        std::memcpy(to.data(), from, to.size());
        return;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(to.data() + static_cast<size_t>(row) * width, from + static_cast<size_t>(row) * stride,
                    static_cast<size_t>(width));
}
}  // namespace

void PackSurfacePlanes(const SurfacePlanes& planes, std::vector<BYTE>& y, std::vector<BYTE>& u, std::vector<BYTE>& v) {
    // Halves round up so an odd last column or row keeps its chroma sample: 5x3 luma gives 3x2
    // chroma.
    const int chromaWidth = (planes.width + 1) / 2;
    const int chromaHeight = (planes.height + 1) / 2;
    CopyPlane(y, planes.y, planes.yStride, planes.width, planes.height);
    CopyPlane(u, planes.u, planes.uStride, chromaWidth, chromaHeight);
    CopyPlane(v, planes.v, planes.vStride, chromaWidth, chromaHeight);
}

void InstallSurfaceHooks(const SurfaceHooks& hooks) {
    OrvaneSurfaceHooks.store(CopyOf(hooks), std::memory_order_release);
}
}  // namespace platform

BOOL SurfaceGetSize(HWND window, SIZE* size) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->getSize == nullptr || window == nullptr || size == nullptr) return FALSE;
    return hooks->getSize(window, size);
}

HDC SurfaceBeginFrame(HWND window, int width, int height, platform::SurfaceImage* image) {
    const auto* hooks = Hooks();
    // A call refused here leaves *image untouched; past this check it is reset, so the hook starts
    // from default values.
    if (hooks == nullptr || hooks->beginFrame == nullptr || window == nullptr || image == nullptr || width <= 0 ||
        height <= 0)
        return nullptr;
    *image = platform::SurfaceImage{};
    return hooks->beginFrame(window, width, height, image);
}

HDC SurfaceBeginPlanes(HWND window, const platform::SurfacePlanes& planes) {
    const auto* hooks = Hooks();
    if (hooks == nullptr || hooks->beginPlanes == nullptr || window == nullptr) return nullptr;
    const int chromaWidth = (planes.width + 1) / 2;
    // A stride shorter than its row would make rows overlap: width 5 needs a yStride of at least 5
    // and chroma strides of at least 3.
    if (planes.y == nullptr || planes.u == nullptr || planes.v == nullptr || planes.width <= 0 || planes.height <= 0 ||
        planes.drawWidth <= 0 || planes.drawHeight <= 0 || planes.yStride < planes.width ||
        planes.uStride < chromaWidth || planes.vStride < chromaWidth)
        return nullptr;
    return hooks->beginPlanes(window, planes);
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
