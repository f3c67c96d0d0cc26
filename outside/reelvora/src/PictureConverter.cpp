#include "PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace reelvora {

CPictureConverter::~CPictureConverter() {
    sws_freeContext(m_context);
}

bool CPictureConverter::ToBgra(const AVFrame* source, int width, int height, uint8_t* out, int strideBytes,
                               const ColorParams& colors) {
    if (source == nullptr || width <= 0 || height <= 0 || out == nullptr) return false;
    m_context =
        sws_getCachedContext(m_context, source->width, source->height, static_cast<AVPixelFormat>(source->format),
                             width, height, AV_PIX_FMT_BGR0, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (m_context == nullptr) return false;
    if (!colors.IsNeutral() || !m_applied.IsNeutral()) {
        // 16.16 fixed point around the neutral value: brightness +-1/2 of the range, contrast and
        // saturation 0-2 times.
        int* invTable = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(m_context, &invTable, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0) {
            sws_setColorspaceDetails(m_context, invTable, srcRange, table, dstRange,
                                     ((colors.brightness - 128) << 16) / 256, (colors.contrast << 16) / 128,
                                     (colors.saturation << 16) / 128);
        }
        m_applied = colors;
    }
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {strideBytes, 0, 0, 0};
    return sws_scale(m_context, source->data, source->linesize, 0, source->height, planes, strides) == height;
}

bool CPictureConverter::ToBgr24(const AVFrame* source, uint8_t* out, int strideBytes) {
    if (source == nullptr || out == nullptr) return false;
    SwsContext* context =
        sws_getContext(source->width, source->height, static_cast<AVPixelFormat>(source->format), source->width,
                       source->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context == nullptr) return false;
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    int strides[4] = {strideBytes, 0, 0, 0};
    const bool done =
        sws_scale(context, source->data, source->linesize, 0, source->height, planes, strides) == source->height;
    sws_freeContext(context);
    return done;
}

}  // namespace reelvora
