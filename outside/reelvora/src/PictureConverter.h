#pragma once

#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace reelvora {

// Colour values of the play handle: 0-255, 128 neutral. Hue is kept but not applied.
struct ColorParams {
    int brightness = 128;
    int contrast = 128;
    int saturation = 128;
    int hue = 128;
    bool IsNeutral() const { return brightness == 128 && contrast == 128 && saturation == 128; }
    bool SameAdjustments(const ColorParams& other) const {
        return brightness == other.brightness && contrast == other.contrast && saturation == other.saturation;
    }
    // What the values mean to a conversion: an offset of the luma in sample levels (one level a step), and
    // contrast and saturation factors from 0 to 2 (128 is 1).
    int LumaOffset() const { return brightness - 128; }
    double ContrastFactor() const { return contrast / 128.0; }
    double SaturationFactor() const { return saturation / 128.0; }
};

// libswscale conversion of decoded pictures. The scaler is made for one source size and format and one
// target size and format, and kept until one of them changes: making it costs far more than a conversion.
class CPictureConverter {
public:
    CPictureConverter() = default;
    ~CPictureConverter();
    CPictureConverter(const CPictureConverter&) = delete;
    CPictureConverter& operator=(const CPictureConverter&) = delete;

    // Makes ready to convert pictures like source to 32-bit pixels of the given size with the colours;
    // false when swscale cannot.
    bool PrepareBgra(const AVFrame* source, int width, int height, const ColorParams& colors);
    // Converts source (of the size and format prepared for) to bytes blue, green, red, 255.
    void ToBgra(const AVFrame* source, uint8_t* out, int strideBytes);
    // Converts to 24-bit pixels (blue, green, red) at the picture's own size, top row first.
    bool ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes);

    // Scalers made so far (a test's view of the reuse).
    int ScalersMade() const { return m_made; }

private:
    struct Key {
        int sourceWidth = 0;
        int sourceHeight = 0;
        int sourceFormat = -1;
        int width = 0;
        int height = 0;
        int format = -1;
        bool operator==(const Key&) const = default;
    };
    bool Prepare(const Key& key);
    void Convert(const AVFrame* source, uint8_t* out, int strideBytes);

    SwsContext* m_context = nullptr;
    Key m_key;
    ColorParams m_applied;  // the adjustments m_context converts with
    int m_made = 0;
};

}  // namespace reelvora
