#pragma once

// The arithmetic of the three sliders, without windows: where a position is drawn and which position a
// pixel means (bitmap slider), where the progress bar of the progress slider ends, and the scale, thumb and
// rounding of the skinned slider window. A range of no width (maximum = minimum, maximum 0) never divides.

namespace controls {

// The bitmap slider: positions min..max spread over the width less both margins; the thumb has no extent.
struct BitmapSliderMap {
    int min = 0;
    int max = 100;
    int width = 0;
    int marginLeft = 0;
    int marginRight = 0;
    // The pixel of a position (the left margin for a range of no width).
    int PixelOf(int pos) const;
    // The position of a pixel (the minimum for a range of no width or no width to spread over).
    int PositionOf(int x) const;
    // A pixel kept between the margins, as the mouse handling takes it.
    int ClampPixel(int x) const;
};
// Limits to the maximum first, then to the minimum.
int ClampSliderPos(int pos, int min, int max);

// The progress slider's bar inside a horizontal channel of channelWidth: from x 9 to the returned x.
int ProgressBarEnd(int channelWidth, int progressPos, int progressHigh);

// The skinned slider window over a client area of clientWidth.
struct WndSliderGeometry {
    double scale = 0;  // pixels per unit; 0 for a maximum of 0 or less
    int thumbLeft = 0;
};
WndSliderGeometry ComputeWndSlider(int clientLeft, int clientRight, int marginLeft, int marginRight, int maximum,
                                   int position);
// The position of a mouse x (scale positive): truncated, plus one when the first decimal is 5 or more, kept
// in 0..maximum.
int WndSliderPositionOf(int x, int marginLeft, double scale, int maximum);

}  // namespace controls
