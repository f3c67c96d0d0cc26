#include "PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace reelvora {

CPictureConverter::~CPictureConverter() {
    sws_freeContext(m_context);
}

bool CPictureConverter::Prepare(const Key& key) {
    if (m_context != nullptr && key == m_key) return true;
    sws_freeContext(m_context);
    m_context = sws_getContext(key.sourceWidth, key.sourceHeight, static_cast<AVPixelFormat>(key.sourceFormat),
                               key.width, key.height, static_cast<AVPixelFormat>(key.format), SWS_FAST_BILINEAR,
                               nullptr, nullptr, nullptr);
    m_key = key;
    m_applied = ColorParams{};
    if (m_context == nullptr) return false;
    ++m_made;
    return true;
}

bool CPictureConverter::PrepareBgra(const AVFrame* source, int width, int height, const ColorParams& colors) {
    if (source == nullptr || width <= 0 || height <= 0) return false;
    // BGRA rather than BGR0: swscale turns BGR0 into BGRA inside the scaler, so a scaler asked for BGR0 never
    // matches its own arguments again.
    if (!Prepare(Key{source->width, source->height, source->format, width, height, AV_PIX_FMT_BGRA})) return false;
    if (colors.SameAdjustments(m_applied)) return true;
    // 16.16 fixed point: brightness in 1/256 of the range, contrast and saturation as factors.
    int* invTable = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(m_context, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                 &saturation) >= 0) {
        sws_setColorspaceDetails(m_context, invTable, srcRange, table, dstRange, colors.LumaOffset() * 256,
                                 colors.contrast * 512, colors.saturation * 512);
    }
    m_applied = colors;
    return true;
}

void CPictureConverter::Convert(const AVFrame* source, uint8_t* out, int strideBytes) {
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {strideBytes, 0, 0, 0};
    sws_scale(m_context, source->data, source->linesize, 0, source->height, planes, strides);
}

void CPictureConverter::ToBgra(const AVFrame* source, uint8_t* out, int strideBytes) {
    if (m_context == nullptr || source == nullptr || out == nullptr || source->width != m_key.sourceWidth ||
        source->height != m_key.sourceHeight || source->format != m_key.sourceFormat)
        return;
    Convert(source, out, strideBytes);
}

bool CPictureConverter::ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes) {
    if (source == nullptr || out == nullptr ||
        !Prepare(Key{source->width, source->height, source->format, source->width, source->height, AV_PIX_FMT_BGR24}))
        return false;
    Convert(source, out, strideBytes);
    return true;
}

}  // namespace reelvora
