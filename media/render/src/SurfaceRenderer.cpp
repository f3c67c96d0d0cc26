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
}

int CSurfaceRenderer::DrawPlanes(const BYTE* y, int yStride, const BYTE* u, int uStride, const BYTE* v, int vStride) {
    if (!m_ready) return kDrawNotReady;
    if (y == nullptr || u == nullptr || v == nullptr || uStride != vStride) return kDrawLost;
    SIZE size{};
    if (m_window == nullptr || !SurfaceGetSize(m_window, &size)) return kDrawLost;
    if (size.cx <= 0 || size.cy <= 0) return kDrawOk;  // a hidden window: nothing to show
    const auto lines = LinesCopy();  // before the frame begins: nothing between begin and end may fail
    // Planes to a surface that converts and scales them itself; otherwise converted here, at the picture's
    // size (the surface scales it to the window as Direct3D's present did). Text is in picture pixels.
    platform::SurfacePlanes planes;
    planes.y = y;
    planes.u = u;
    planes.v = v;
    planes.yStride = yStride;
    planes.uStride = uStride;
    planes.vStride = vStride;
    planes.width = planes.drawWidth = m_width;
    planes.height = planes.drawHeight = m_height;
    HDC dc = SurfaceBeginPlanes(m_window, planes);
    if (dc == nullptr) {
        platform::SurfaceImage image;
        dc = SurfaceBeginFrame(m_window, m_width, m_height, &image);
        if (dc == nullptr) return kDrawLost;
        Yv12ToRgb24(m_rgb.data(), m_width, y, u, v, yStride, uStride, m_width, m_height);
        for (int row = 0; row < m_height; ++row) {
            const BYTE* in = m_rgb.data() + static_cast<size_t>(row) * m_width * 3;
            BYTE* out = image.pixels + static_cast<size_t>(row) * image.strideBytes;
            for (int x = 0; x < m_width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0xFF;
            }
        }
    }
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
