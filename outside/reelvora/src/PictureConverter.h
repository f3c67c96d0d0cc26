#pragma once

#include <cstdint>
#include <vector>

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

// libswscale conversion of decoded pictures. Each scaler is made for one source size and format and one
// target size and format, and kept until one of them changes: making one costs far more than a conversion.
// A YUV 4:2:0 picture of another size is scaled in YUV first (to 4:2:2) and then converted at the target size,
// where swscale's unscaled SIMD converter runs: about twice as fast as scaling into RGB when enlarging, and
// faster when reducing too.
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
    struct Scaler {
        SwsContext* context = nullptr;
        Key key;
    };
    bool Prepare(Scaler& scaler, const Key& key);
    bool PrepareScaled(int width, int height, int format);
    void Convert(const AVFrame* source, uint8_t* out, int strideBytes, int bytesPerPixel);

    Scaler m_resize;                // source to the target size in YUV (two-step conversions)
    Scaler m_convert;               // to the target format, from the source or from m_scaled
    AVFrame* m_scaled = nullptr;    // the picture at the target size before its conversion
    bool m_twoStep = false;         // what PrepareBgra chose
    ColorParams m_applied;          // the adjustments m_convert converts with
    std::vector<uint8_t> m_padded;  // a conversion's rows with room for swscale's block writes, then copied out
    int m_made = 0;
};

}  // namespace reelvora
