/*
 * Converts YV12 pictures to packed blue, green, red bytes, two rows and two columns at a time.
 * Each 2x2 block shares one U and one V sample, so its chroma terms are looked up once and added
 * to four luma terms. The table products are scaled by 8192, and the clamp shifts each sum back to
 * a byte.
 */
#include "ColorConvert.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vidolux {
namespace {

// BT.601 video range in 13-bit fixed point; Y_TAB carries half a unit so the shifts round.
struct Tables {
    // Luma 16 gives 0 + 4096, which shifts down to 0; luma 235 gives 255 x 8192 + 4096 after
    // rounding, which shifts down to 255.
    std::array<int32_t, 256> yTab{};
    std::array<int32_t, 256> bU{};
    std::array<int32_t, 256> gU{};
    std::array<int32_t, 256> gV{};
    std::array<int32_t, 256> rV{};
    Tables() {
        constexpr double kOne = 8192.0;
        for (int i = 0; i < 256; ++i) {
            yTab[i] = static_cast<int32_t>(std::lround(1.164383 * (i - 16) * kOne)) + 4096;
            bU[i] = static_cast<int32_t>(std::lround(2.017232 * (i - 128) * kOne));
            // Both green tables hold the amount to take away, so Pixel subtracts their sum where
            // it adds the blue and red terms.
            gU[i] = static_cast<int32_t>(std::lround(0.391762 * (i - 128) * kOne));
            gV[i] = static_cast<int32_t>(std::lround(0.812968 * (i - 128) * kOne));
            rV[i] = static_cast<int32_t>(std::lround(1.596027 * (i - 128) * kOne));
        }
    }
};

// Built by the first conversion and only read afterwards, so conversions on several threads can
// share it.
const Tables& Tab() {
    static const Tables tables;
    return tables;
}

// Sums outside the byte range are normal here: luma 255 with V 255 comes to about 481 for red and
// is cut to 255, and negative sums become 0.
inline BYTE Clamp(int32_t value) {
    return static_cast<BYTE>(std::clamp(value >> 13, 0, 255));
}

inline void Pixel(BYTE* out, int32_t t, int32_t bU, int32_t gUV, int32_t rV) {
    out[0] = Clamp(t + bU);
    out[1] = Clamp(t - gUV);
    out[2] = Clamp(t + rV);
}

}  // namespace

void Yv12ToRgb24(BYTE* dst, int dstStride, const BYTE* y, const BYTE* u, const BYTE* v, int yStride, int uvStride,
                 int width, int height) {
    if (dst == nullptr || y == nullptr || u == nullptr || v == nullptr || width <= 0 || height == 0) return;
    const Tables& t = Tab();
    // Flips by starting at the last source row and walking upwards: for height -4, y moves on 3
    // rows, u and v 1 row, and the strides change sign.
    if (height < 0) {
        height = -height;
        y += static_cast<ptrdiff_t>(height - 1) * yStride;
        u += static_cast<ptrdiff_t>(height / 2 - 1) * uvStride;
        v += static_cast<ptrdiff_t>(height / 2 - 1) * uvStride;
        yStride = -yStride;
        uvStride = -uvStride;
    }
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(dstStride) * 3;
    for (int row = 0; row + 1 < height; row += 2) {
        const BYTE* y0 = y;
        const BYTE* y1 = y + yStride;
        BYTE* d0 = dst;
        BYTE* d1 = dst + rowBytes;
        for (int col = 0; col + 1 < width; col += 2) {
            const int cu = u[col / 2];
            const int cv = v[col / 2];
            const int32_t bU = t.bU[cu];
            const int32_t gUV = t.gU[cu] + t.gV[cv];
            const int32_t rV = t.rV[cv];
            Pixel(d0 + col * 3, t.yTab[y0[col]], bU, gUV, rV);
            Pixel(d0 + col * 3 + 3, t.yTab[y0[col + 1]], bU, gUV, rV);
            Pixel(d1 + col * 3, t.yTab[y1[col]], bU, gUV, rV);
            Pixel(d1 + col * 3 + 3, t.yTab[y1[col + 1]], bU, gUV, rV);
        }
        dst += 2 * rowBytes;
        y += 2 * static_cast<ptrdiff_t>(yStride);
        u += uvStride;
        v += uvStride;
    }
}

}  // namespace vidolux
