/*
 * Plays the part of a display in memory, so that tests can read back what a decoder drew. The
 * constructor installs static hooks that find the live object through g_current; window handles
 * are map keys, and a device context is the address of a Context naming its owner and window. A
 * frame runs from BeginFrame or BeginPlanes through DrawText to EndFrame, which swaps the back
 * picture and its texts into view and wakes WaitPresented. The hooks and the queries share the
 * window maps under m_lock, so they may run on different threads.
 */
#include "TestSurface.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/Surface.h"

namespace testsupport {
namespace {

// Holds one object, so tests keep a single TestSurface alive at a time.
std::atomic<TestSurface*> g_current{nullptr};

// BT.601 with swscale's adjustments (see SurfacePlanes).
void ToBgr(const platform::SurfacePlanes& form, int y, int u, int v, uint8_t bgr[3]) {
    // Limited-range luma spans 16 to 235, 219 steps that are stretched to 255. With neutral
    // adjustments, y 81, u 90, v 240 gives a luma of about 75.7 and a red of 254; blue comes to -1
    // and is clamped to 0.
    const double lumaScale = (form.fullRange ? 1.0 : 255.0 / 219.0) * form.contrast;
    const double chromaScale = (form.fullRange ? 224.0 / 255.0 : 1.0) * form.contrast * form.saturation;
    const double luma = lumaScale * (y - (form.fullRange ? 0 : 16) + form.brightness);
    const double cu = (u - 128) * chromaScale;
    const double cv = (v - 128) * chromaScale;
    const double rgb[3] = {luma + 1.596 * cv, luma - 0.392 * cu - 0.813 * cv, luma + 2.017 * cu};
    // The index 2 - i turns red, green, blue into the byte order blue, green, red. Rounding comes
    // before the clamp, so the cast never sees a value outside 0 to 255.
    for (int i = 0; i < 3; ++i) bgr[2 - i] = static_cast<uint8_t>(std::clamp(std::lround(rgb[i]), 0L, 255L));
}

}  // namespace

TestSurface::TestSurface() {
    // Set before the hooks go in, so that a hook called at once already finds its object.
    g_current = this;
    platform::SurfaceHooks hooks;
    hooks.getSize = &TestSurface::GetSize;
    hooks.beginFrame = &TestSurface::BeginFrame;
    hooks.beginPlanes = &TestSurface::BeginPlanes;
    hooks.endFrame = &TestSurface::EndFrame;
    hooks.drawText = &TestSurface::DrawText;
    hooks.repaint = &TestSurface::Repaint;
    platform::InstallSurfaceHooks(hooks);
}

TestSurface::~TestSurface() {
    // The hooks are taken out before the pointer is cleared; the hooks that use g_current also
    // answer a null one with a failure.
    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
    g_current = nullptr;
}

HWND TestSurface::AddWindow(int width, int height, bool takesPlanes) {
    std::lock_guard<std::mutex> guard(m_lock);
    const uintptr_t id = m_next++;
    m_windows[id].width = width;
    m_windows[id].height = height;
    m_windows[id].takesPlanes = takesPlanes;
    m_contexts[id] = Context{this, id};
    return reinterpret_cast<HWND>(id);
}

void TestSurface::SetHidden(HWND window, bool hidden) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    if (it != m_windows.end()) it->second.hidden = hidden;
}

int TestSurface::Presented(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    return it == m_windows.end() ? 0 : it->second.presented;
}

bool TestSurface::WaitPresented(HWND window, int count, int limitMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // The count is compared with the window's running total, so a caller waiting for more frames
    // adds those already presented. A window that is not known keeps waiting until the limit and
    // then gives false.
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
        return it != m_windows.end() && it->second.presented >= count;
    });
}

bool TestSurface::PixelAt(HWND window, int x, int y, uint8_t bgr[3]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == m_windows.end()) return false;
    const Window& w = it->second;
    if (x < 0 || y < 0 || x >= w.width || y >= w.height) return false;
    if (w.shownIsPlanes) {
        // The sample under the pixel, the picture scaled to the window.
        const Planes& p = w.shownPlanes;
        // Nearest sample without filtering: for a picture 352 wide in a window 176 wide, x 44
        // reads luma column 88 and chroma column 44. The chroma width rounds up, so a picture 5
        // wide has 3 chroma columns.
        const int px = x * p.form.width / w.width;
        const int py = y * p.form.height / w.height;
        const int chromaWidth = (p.form.width + 1) / 2;
        const size_t chroma = static_cast<size_t>(py / 2) * chromaWidth + px / 2;
        ToBgr(p.form, p.y[static_cast<size_t>(py) * p.form.width + px], p.u[chroma], p.v[chroma], bgr);
        return true;
    }
    if (w.shown.empty()) return false;
    // Pixels take 4 bytes, of which the first three are blue, green and red; the fourth is not
    // compared.
    const uint8_t* p = w.shown.data() + (static_cast<size_t>(y) * w.width + x) * 4;
    std::memcpy(bgr, p, 3);
    return true;
}

platform::SurfacePlanes TestSurface::LastPlanes(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    // The plane pointers in the returned form are null, since BeginPlanes clears them; it serves
    // to check sizes, range and adjustments.
    return it == m_windows.end() || !it->second.shownIsPlanes ? platform::SurfacePlanes{} : it->second.shownPlanes.form;
}

std::vector<DrawnText> TestSurface::TextsOfLastFrame(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    return it == m_windows.end() ? std::vector<DrawnText>{} : it->second.texts;
}

int TestSurface::Repaints(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    return it == m_windows.end() ? 0 : it->second.repaints;
}

HDC TestSurface::ContextOf(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_contexts.find(reinterpret_cast<uintptr_t>(window));
    return it == m_contexts.end() ? nullptr : reinterpret_cast<HDC>(const_cast<Context*>(&it->second));
}

BOOL TestSurface::GetSize(HWND window, SIZE* size) {
    TestSurface* self = g_current;
    if (self == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(self->m_lock);
    auto it = self->m_windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == self->m_windows.end()) return FALSE;
    // A hidden window still answers TRUE, with a size of 0 x 0, which keeps it apart from an
    // unknown window.
    size->cx = it->second.hidden ? 0 : it->second.width;
    size->cy = it->second.hidden ? 0 : it->second.height;
    return TRUE;
}

HDC TestSurface::BeginFrame(HWND window, int width, int height, platform::SurfaceImage* image) {
    TestSurface* self = g_current;
    if (self == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(self->m_lock);
    const auto id = reinterpret_cast<uintptr_t>(window);
    auto it = self->m_windows.find(id);
    if (it == self->m_windows.end()) return nullptr;
    Window& w = it->second;
    // The picture must have exactly the window's size, since PixelAt reads it with the window's
    // width as its row length.
    if (width != w.width || height != w.height) return nullptr;
    // Not zeroed: a decoder must fill every pixel, or the test sees the last picture's.
    w.back.resize(static_cast<size_t>(w.width) * w.height * 4);
    *image = platform::SurfaceImage{w.back.data(), w.width, w.height, w.width * 4};
    w.drawingPlanes = false;
    w.drawing.clear();
    return reinterpret_cast<HDC>(&self->m_contexts[id]);
}

HDC TestSurface::BeginPlanes(HWND window, const platform::SurfacePlanes& planes) {
    TestSurface* self = g_current;
    if (self == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(self->m_lock);
    const auto id = reinterpret_cast<uintptr_t>(window);
    auto it = self->m_windows.find(id);
    if (it == self->m_windows.end() || !it->second.takesPlanes) return nullptr;
    Window& w = it->second;
    // The samples are copied because the caller's planes are not kept beyond this call. The
    // pointers are then cleared, and PixelAt reads the packed copies by picture width, not by the
    // strides still in form.
    platform::PackSurfacePlanes(planes, w.backPlanes.y, w.backPlanes.u, w.backPlanes.v);
    w.backPlanes.form = planes;
    w.backPlanes.form.y = w.backPlanes.form.u = w.backPlanes.form.v = nullptr;
    w.drawingPlanes = true;
    w.drawing.clear();
    return reinterpret_cast<HDC>(&self->m_contexts[id]);
}

void TestSurface::EndFrame(HWND window, HDC dc) {
    TestSurface* self = g_current;
    if (self == nullptr || dc == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        auto it = self->m_windows.find(reinterpret_cast<uintptr_t>(window));
        if (it == self->m_windows.end()) return;
        Window& w = it->second;
        w.shownIsPlanes = w.drawingPlanes;
        if (w.drawingPlanes) {
            // Swapping keeps the older picture's storage for the next frame, so nothing is copied
            // while the lock is held.
            std::swap(w.shownPlanes, w.backPlanes);
        } else {
            w.shown.swap(w.back);
        }
        w.texts.swap(w.drawing);
        ++w.presented;
    }
    // Called after the block has released the lock, so a woken waiter can take it straight away.
    self->m_changed.notify_all();
}

BOOL TestSurface::DrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int /*pixelHeight*/) {
    auto* context = reinterpret_cast<Context*>(dc);
    // The owner comes from the context and not from g_current, so dc must be one that this class
    // handed out. The text goes to the frame being drawn and shows in TextsOfLastFrame only after
    // EndFrame.
    TestSurface* self = context->owner;
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_windows[context->window].drawing.push_back(DrawnText{x, y, text, colour});
    return TRUE;
}

BOOL TestSurface::Repaint(HWND window) {
    TestSurface* self = g_current;
    if (self == nullptr) return FALSE;
    std::lock_guard<std::mutex> guard(self->m_lock);
    auto it = self->m_windows.find(reinterpret_cast<uintptr_t>(window));
    // Fails until a first picture of either kind has been shown; after that a repaint is only
    // counted, and the picture stays as it is.
    if (it == self->m_windows.end() || (it->second.shown.empty() && !it->second.shownIsPlanes)) return FALSE;
    ++it->second.repaints;
    return TRUE;
}

}  // namespace testsupport
