#include "PictureConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace reelvora {

namespace {

// The widest block swscale's converters write at once (pixels).
constexpr int kSimdBlockPixels = 32;

bool IsYuv420(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

CPictureConverter::~CPictureConverter() {
    sws_freeContext(m_resize.context);
    sws_freeContext(m_convert.context);
    av_frame_free(&m_scaled);
}

bool CPictureConverter::Prepare(Scaler& scaler, const Key& key) {
    if (scaler.context != nullptr && key == scaler.key) return true;
    sws_freeContext(scaler.context);
    scaler.context = sws_getContext(key.sourceWidth, key.sourceHeight, static_cast<AVPixelFormat>(key.sourceFormat),
                                    key.width, key.height, static_cast<AVPixelFormat>(key.format), SWS_FAST_BILINEAR,
                                    nullptr, nullptr, nullptr);
    scaler.key = key;
    if (&scaler == &m_convert) m_applied = ColorParams{};
    if (scaler.context == nullptr) return false;
    ++m_made;
    return true;
}

bool CPictureConverter::PrepareScaled(int width, int height, int format) {
    if (m_scaled != nullptr && m_scaled->width == width && m_scaled->height == height && m_scaled->format == format)
        return true;
    av_frame_free(&m_scaled);
    m_scaled = av_frame_alloc();
    if (m_scaled == nullptr) return false;
    m_scaled->width = width;
    m_scaled->height = height;
    m_scaled->format = format;
    if (av_frame_get_buffer(m_scaled, 0) < 0) {
        av_frame_free(&m_scaled);
        return false;
    }
    return true;
}

bool CPictureConverter::PrepareBgra(const AVFrame* source, int width, int height, const ColorParams& colors) {
    if (source == nullptr || width <= 0 || height <= 0) return false;
    // The intermediate keeps full vertical chroma (4:2:2), so colour edges land where a one-step scaler puts
    // them; an odd width has no unscaled converter path and scales in one step.
    m_twoStep = IsYuv420(source->format) && (source->width != width || source->height != height) && width % 2 == 0;
    const int intermediate = source->format == AV_PIX_FMT_YUVJ420P ? AV_PIX_FMT_YUVJ422P : AV_PIX_FMT_YUV422P;
    if (m_twoStep &&
        (!Prepare(m_resize, Key{source->width, source->height, source->format, width, height, intermediate}) ||
         !PrepareScaled(width, height, intermediate)))
        return false;
    const Key convert = m_twoStep ? Key{width, height, intermediate, width, height, AV_PIX_FMT_BGRA}
                                  : Key{source->width, source->height, source->format, width, height, AV_PIX_FMT_BGRA};
    // BGRA rather than BGR0: swscale turns BGR0 into BGRA inside the scaler, so a scaler asked for BGR0 never
    // matches its own arguments again; both run equally fast.
    if (!Prepare(m_convert, convert)) return false;
    if (colors.SameAdjustments(m_applied)) return true;
    // 16.16 fixed point: brightness in 1/256 of the range, contrast and saturation as factors.
    int* invTable = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(m_convert.context, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0) {
        sws_setColorspaceDetails(m_convert.context, invTable, srcRange, table, dstRange, colors.LumaOffset() * 256,
                                 colors.contrast * 512, colors.saturation * 512);
    }
    m_applied = colors;
    return true;
}

void CPictureConverter::Convert(const AVFrame* source, uint8_t* out, int strideBytes, int bytesPerPixel) {
    // swscale's SIMD converters write whole blocks of pixels, past a row's end when the width is not a multiple of
    // the block: inside the picture the next row overwrites it, after the last row it would land beyond the
    // caller's buffer. Such widths are converted with room to spare and copied.
    const int width = m_convert.key.width;
    const int height = m_convert.key.height;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    if (width % kSimdBlockPixels == 0) {
        uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
        int strides[4] = {strideBytes, 0, 0, 0};
        sws_scale(m_convert.context, source->data, source->linesize, 0, source->height, planes, strides);
        return;
    }
    const size_t paddedStride = (rowBytes + kSimdBlockPixels * 4 + 63) & ~size_t{63};
    m_padded.resize(paddedStride * static_cast<size_t>(height));
    uint8_t* planes[4] = {m_padded.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(paddedStride), 0, 0, 0};
    sws_scale(m_convert.context, source->data, source->linesize, 0, source->height, planes, strides);
    for (int y = 0; y < height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * static_cast<size_t>(strideBytes),
                    m_padded.data() + static_cast<size_t>(y) * paddedStride, rowBytes);
}

void CPictureConverter::ToBgra(const AVFrame* source, uint8_t* out, int strideBytes) {
    const Scaler& first = m_twoStep ? m_resize : m_convert;
    if (first.context == nullptr || m_convert.context == nullptr || source == nullptr || out == nullptr ||
        source->width != first.key.sourceWidth || source->height != first.key.sourceHeight ||
        source->format != first.key.sourceFormat)
        return;
    if (!m_twoStep) {
        Convert(source, out, strideBytes, 4);
        return;
    }
    sws_scale(m_resize.context, source->data, source->linesize, 0, source->height, m_scaled->data, m_scaled->linesize);
    Convert(m_scaled, out, strideBytes, 4);
}

bool CPictureConverter::ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes) {
    if (source == nullptr || out == nullptr ||
        !Prepare(m_convert,
                 Key{source->width, source->height, source->format, source->width, source->height, AV_PIX_FMT_BGR24}))
        return false;
    m_twoStep = false;
    Convert(source, out, strideBytes, 3);
    return true;
}

}  // namespace reelvora
