#pragma once

#include <vector>

#include "DrawObject.h"

namespace vidolux {

// The drawing object on the window's video surface (platform/core Surface.h): YV12 pictures go to the surface
// as planes where it converts them itself (on the GPU), otherwise converted to RGB here, with the text lines
// drawn over them. It takes the place of the Direct3D renderer, which cannot exist here: "creating the
// device" prepares the picture buffer.
class CSurfaceRenderer : public CDrawObject {
public:
    static constexpr int kFontHeightFactor = 20;
    static constexpr int kFontWidthFactor = 8;

    int Init(HWND window, int width, int height) override;
    void Release() override;
    bool IsReady() const override { return m_ready; }
    int DrawPlanes(const BYTE* y, int yStride, const BYTE* u, int uStride, const BYTE* v, int vStride) override;

    // Text size for a picture: (width / 320) x 20 high, (height / 240) x 8 wide; 0 means the default.
    static void FontSizeFor(int width, int height, int& fontHeight, int& fontWidth);
    int Presented() const { return m_presented; }

private:
    std::vector<BYTE> m_rgb;
    int m_presented = 0;
};

}  // namespace vidolux
