/*
 * Slider arithmetic kept apart from any widget: conversions between positions and pixels,
 * clamping, and thumb placement. Empty ranges are caught before each division.
 */
#include "controls/SliderRules.h"

#include <algorithm>
#include <cmath>

namespace controls {

// With width 200, margins of 10 and range 0..100, position 50 gives 10 + 90 = 100. Fractions are
// cut: 33 gives 59.4, so pixel 69, which PositionOf turns into 32.
int BitmapSliderMap::PixelOf(int pos) const {
    const int w = width - marginLeft - marginRight;
    if (max == min) return marginLeft;
    return marginLeft + static_cast<int>(std::trunc(static_cast<double>(pos - min) / (max - min) * w));
}

int BitmapSliderMap::PositionOf(int x) const {
    const int w = width - marginLeft - marginRight;
    if (w == 0 || max == min) return min;
    return static_cast<int>(std::trunc(static_cast<double>(x - marginLeft) / w * (max - min) + min));
}

int BitmapSliderMap::ClampPixel(int x) const {
    return std::max(marginLeft, std::min(x, width - marginRight));
}

// The lower bound is applied last, so min wins if the range is reversed, a case std::clamp does
// not allow.
int ClampSliderPos(int pos, int min, int max) {
    pos = std::min(pos, max);
    return std::max(pos, min);
}

int ProgressBarEnd(int channelWidth, int progressPos, int progressHigh) {
    return progressHigh == 0 ? 9 : 9 + channelWidth * progressPos / progressHigh;
}

WndSliderGeometry ComputeWndSlider(int clientLeft, int clientRight, int marginLeft, int marginRight, int maximum,
                                   int position) {
    WndSliderGeometry g;
    g.scale = maximum > 0 ? static_cast<double>(clientRight - marginRight - marginLeft - clientLeft) / maximum : 0.0;
    constexpr int kThumbWidth = 7;
    // Centres the 7-pixel thumb on the position. For a client 0..200, margins of 10 and maximum
    // 100, the scale is 1.8 and position 50 gives 90 + 10 - 3 = 97. Position 100 gives 187, which
    // the right-hand limit pulls back to 183.
    int x = static_cast<int>(std::trunc(g.scale * position)) + marginLeft - kThumbWidth / 2;
    x = std::max(x, clientLeft);
    if (x + kThumbWidth > clientRight - marginRight) x = clientRight - marginRight - kThumbWidth;
    g.thumbLeft = x;
    return g;
}

int WndSliderPositionOf(int x, int marginLeft, double scale, int maximum) {
    if (scale <= 0) return 0;
    const double v = (x - marginLeft) / scale;
    int pos = static_cast<int>(std::trunc(v));
    // Rounds by the first decimal: at scale 1.8 and margin 10, x = 101 gives 50.55, whose decimal
    // 5 lifts the result to 51.
    const int firstDecimal = static_cast<int>(std::trunc(v * 10)) % 10;
    if (firstDecimal > 4) ++pos;
    return std::clamp(pos, 0, std::max(0, maximum));
}

}  // namespace controls
