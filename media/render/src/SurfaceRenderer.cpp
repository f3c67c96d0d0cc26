#include "SurfaceRenderer.h"

#include <new>

#include "ColorConvert.h"
#include "platform/Surface.h"

namespace vidolux {

void CSurfaceRenderer::FontSizeFor(int width, int height, int& fontHeight, int& fontWidth) {
    fontHeight = (width / 320) * kFontHeightFactor;
    fontWidth = (height / 240) * kFontWidthFactor;
}

int CSurfaceRenderer::Init(HWND window, int width, int height) {
    if (window != nullptr) m_window = window;
    if (width == 0 || height == 0 || width == 16 || height == 16 || (width == m_width && height == m_height))
        return kDrawOk;
    // The size is kept before anything is made, so a failed preparation is not retried for it.
    m_width = width;
    m_height = height;
    Release();
    if (width < 0 || height < 0 || width > 8192 || height > 8192) return kDrawCreateFailed;
    try {
        m_rgb.assign(static_cast<size_t>(width) * height * 3, 0);
        m_bgra.assign(static_cast<size_t>(width) * height * 4, 0xFF);
    } catch (const std::bad_alloc&) {
        Release();  // a large picture that memory cannot hold: nothing is drawn, as for a failed device
        return kDrawCreateFailed;
    }
    m_ready = true;
    return kDrawOk;
}

void CSurfaceRenderer::Release() {
    m_ready = false;
    m_rgb.clear();
    m_rgb.shrink_to_fit();
    m_bgra.clear();
    m_bgra.shrink_to_fit();
}

int CSurfaceRenderer::DrawPlanes(const BYTE* y, int yStride, const BYTE* u, int uStride, const BYTE* v, int vStride) {
    if (!m_ready) return kDrawNotReady;
    if (y == nullptr || u == nullptr || v == nullptr || uStride != vStride) return kDrawLost;
    SIZE size{};
    if (m_window == nullptr || !SurfaceGetSize(m_window, &size)) return kDrawLost;
    Yv12ToRgb24(m_rgb.data(), m_width, y, u, v, yStride, uStride, m_width, m_height);
    const size_t pixels = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < pixels; ++i) {
        m_bgra[i * 4] = m_rgb[i * 3];
        m_bgra[i * 4 + 1] = m_rgb[i * 3 + 1];
        m_bgra[i * 4 + 2] = m_rgb[i * 3 + 2];
    }
    const auto lines = LinesCopy();  // before the frame begins: nothing between begin and end may fail
    const platform::SurfacePicture picture{m_bgra.data(), m_width, m_height, m_width * 4};
    HDC dc = SurfaceBeginFrame(m_window, picture);
    if (dc == nullptr) return kDrawLost;
    int fontHeight = 0, fontWidth = 0;
    FontSizeFor(m_width, m_height, fontHeight, fontWidth);
    for (const auto& line : lines) {
        if (line.text.empty()) continue;
        const int top = line.fromBottom == 1 ? m_height - line.y : line.y;
        SurfaceDrawText(dc, line.x, top, line.text.c_str(), line.colour, fontHeight);
    }
    SurfaceEndFrame(m_window, dc);
    ++m_presented;
    return kDrawOk;
}

}  // namespace vidolux
