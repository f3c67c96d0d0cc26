#pragma once

#include "platform/WinTypes.h"

namespace vidolux {

// YV12 to 24-bit RGB through five 13-bit fixed-point tables (BT.601, video range). See the export.
void Yv12ToRgb24(BYTE* dst, int dstStride, const BYTE* y, const BYTE* u, const BYTE* v, int yStride, int uvStride,
                 int width, int height);

}  // namespace vidolux
