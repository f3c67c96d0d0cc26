#include "PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace reelvora {

namespace {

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
    m_twoStep = IsYuv420(source->format) && (source->width != width || source->height != height);
    if (m_twoStep &&
        (!Prepare(m_resize, Key{source->width, source->height, source->format, width, height, source->format}) ||
         !PrepareScaled(width, height, source->format)))
        return false;
    const Key convert = m_twoStep ? Key{width, height, source->format, width, height, AV_PIX_FMT_BGRA}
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

void CPictureConverter::Convert(const AVFrame* source, uint8_t* out, int strideBytes) {
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {strideBytes, 0, 0, 0};
    sws_scale(m_convert.context, source->data, source->linesize, 0, source->height, planes, strides);
}

void CPictureConverter::ToBgra(const AVFrame* source, uint8_t* out, int strideBytes) {
    const Scaler& first = m_twoStep ? m_resize : m_convert;
    if (first.context == nullptr || m_convert.context == nullptr || source == nullptr || out == nullptr ||
        source->width != first.key.sourceWidth || source->height != first.key.sourceHeight ||
        source->format != first.key.sourceFormat)
        return;
    if (!m_twoStep) {
        Convert(source, out, strideBytes);
        return;
    }
    sws_scale(m_resize.context, source->data, source->linesize, 0, source->height, m_scaled->data, m_scaled->linesize);
    Convert(m_scaled, out, strideBytes);
}

bool CPictureConverter::ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes) {
    if (source == nullptr || out == nullptr ||
        !Prepare(m_convert,
                 Key{source->width, source->height, source->format, source->width, source->height, AV_PIX_FMT_BGR24}))
        return false;
    m_twoStep = false;
    Convert(source, out, strideBytes);
    return true;
}

}  // namespace reelvora
