#pragma once

#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace reelvora {

// Colour values of the play handle: 0-255, 128 neutral.
struct ColorParams {
    int brightness = 128;
    int contrast = 128;
    int saturation = 128;
    int hue = 128;
    bool IsNeutral() const { return brightness == 128 && contrast == 128 && saturation == 128; }
};

// libswscale conversion of decoded pictures, the context cached between pictures of one size.
class CPictureConverter {
public:
    CPictureConverter() = default;
    ~CPictureConverter();
    CPictureConverter(const CPictureConverter&) = delete;
    CPictureConverter& operator=(const CPictureConverter&) = delete;

    // Converts to 32-bit pixels (bytes blue, green, red, unused) of the given size. false on failure.
    // The unused byte is not set: swscale's BGR0 output is twice as fast as BGRA when scaling.
    bool ToBgra(const AVFrame* source, int width, int height, uint8_t* out, int strideBytes, const ColorParams& colors);
    // Converts to 24-bit pixels (blue, green, red) at the picture's own size, top row first.
    bool ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes);

private:
    SwsContext* m_context = nullptr;
    ColorParams m_applied;
};

}  // namespace reelvora
