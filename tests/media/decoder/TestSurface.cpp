#include "TestSurface.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/Surface.h"

namespace testsupport {
namespace {
std::atomic<TestSurface*> g_current{nullptr};
}

TestSurface::TestSurface() {
    g_current = this;
    platform::SurfaceHooks hooks;
    hooks.getSize = &TestSurface::GetSize;
    hooks.beginFrame = &TestSurface::BeginFrame;
    hooks.endFrame = &TestSurface::EndFrame;
    hooks.drawText = &TestSurface::DrawText;
    hooks.repaint = &TestSurface::Repaint;
    platform::InstallSurfaceHooks(hooks);
}

TestSurface::~TestSurface() {
    platform::InstallSurfaceHooks(platform::SurfaceHooks{});
    g_current = nullptr;
}

HWND TestSurface::AddWindow(int width, int height) {
    std::lock_guard<std::mutex> guard(m_lock);
    const uintptr_t id = m_next++;
    m_windows[id].width = width;
    m_windows[id].height = height;
    m_contexts[id] = Context{this, id};
    return reinterpret_cast<HWND>(id);
}

int TestSurface::Presented(HWND window) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    return it == m_windows.end() ? 0 : it->second.presented;
}

bool TestSurface::WaitPresented(HWND window, int count, int limitMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
        return it != m_windows.end() && it->second.presented >= count;
    });
}

bool TestSurface::PixelAt(HWND window, int x, int y, uint8_t bgr[3]) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == m_windows.end() || it->second.shown.empty()) return false;
    const Window& w = it->second;
    if (x < 0 || y < 0 || x >= w.width || y >= w.height) return false;
    const uint8_t* p = w.shown.data() + (static_cast<size_t>(y) * w.width + x) * 4;
    std::memcpy(bgr, p, 3);
    return true;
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
    size->cx = it->second.width;
    size->cy = it->second.height;
    return TRUE;
}

HDC TestSurface::BeginFrame(HWND window, const platform::SurfacePicture& picture) {
    TestSurface* self = g_current;
    if (self == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(self->m_lock);
    const auto id = reinterpret_cast<uintptr_t>(window);
    auto it = self->m_windows.find(id);
    if (it == self->m_windows.end()) return nullptr;
    Window& w = it->second;
    if (picture.width != w.width || picture.height != w.height) return nullptr;
    w.back.resize(static_cast<size_t>(w.width) * w.height * 4);
    for (int y = 0; y < w.height; ++y)
        std::memcpy(w.back.data() + static_cast<size_t>(y) * w.width * 4,
                    picture.pixels + static_cast<size_t>(y) * picture.strideBytes, static_cast<size_t>(w.width) * 4);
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
        it->second.shown.swap(it->second.back);
        it->second.texts.swap(it->second.drawing);
        ++it->second.presented;
    }
    self->m_changed.notify_all();
}

BOOL TestSurface::DrawText(HDC dc, int x, int y, const char* text, COLORREF colour, int /*pixelHeight*/) {
    auto* context = reinterpret_cast<Context*>(dc);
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
    if (it == self->m_windows.end() || it->second.shown.empty()) return FALSE;
    ++it->second.repaints;
    return TRUE;
}

}  // namespace testsupport
