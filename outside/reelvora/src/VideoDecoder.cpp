/*
 * Feeds access units to libavcodec and hands the resulting pictures to a callback. Open allocates
 * the context, packet and frame that later calls reuse; Decode and Drain send input, then Receive
 * collects whatever is ready. Close copes with a half-finished Open, so failed opens, reopening
 * and the destructor share it.
 */
#include "VideoDecoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace reelvora {

CVideoDecoder::CVideoDecoder() = default;

CVideoDecoder::~CVideoDecoder() {
    Close();
}

bool CVideoDecoder::Open(VideoCodec codec) {
    Close();
    const AVCodec* decoder = avcodec_find_decoder(codec == VideoCodec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    if (decoder == nullptr) return false;
    m_context = avcodec_alloc_context3(decoder);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (m_context == nullptr || m_packet == nullptr || m_frame == nullptr) {
        Close();
        return false;
    }
    // One thread per stream: many cells decode at once, and frame threads would add a picture of delay.
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(m_context, decoder, nullptr) < 0) {
        Close();
        return false;
    }
    m_codec = codec == VideoCodec::H265 ? VideoCodec::H265 : VideoCodec::H264;
    return true;
}

void CVideoDecoder::Close() {
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    m_codec = VideoCodec::None;
}

bool CVideoDecoder::Decode(std::span<const uint8_t> unit, int64_t pts,
                           const std::function<void(const AVFrame*)>& onPicture) {
    // The size limit keeps the cast to int below in range.
    if (m_context == nullptr || unit.empty() || unit.size() > (1u << 30)) return false;
    if (av_new_packet(m_packet, static_cast<int>(unit.size())) < 0) return false;
    // av_new_packet also reserves the zeroed padding libavcodec needs behind the data, which the
    // caller's span need not have.
    std::memcpy(m_packet->data, unit.data(), unit.size());
    m_packet->pts = pts;
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    Receive(onPicture);
    return sent >= 0;
}

void CVideoDecoder::Drain(const std::function<void(const AVFrame*)>& onPicture) {
    if (m_context == nullptr) return;
    avcodec_send_packet(m_context, nullptr);
    Receive(onPicture);
    // The null packet put the decoder into draining, where it accepts no more input. Flushing ends
    // that state, so Decode works again afterwards.
    avcodec_flush_buffers(m_context);
}

void CVideoDecoder::Flush() {
    if (m_context != nullptr) avcodec_flush_buffers(m_context);
}

void CVideoDecoder::Receive(const std::function<void(const AVFrame*)>& onPicture) {
    while (avcodec_receive_frame(m_context, m_frame) >= 0) {
        if (onPicture) onPicture(m_frame);
        av_frame_unref(m_frame);
    }
}

}  // namespace reelvora
