/*
 * Runs libavcodec in both directions between 16-bit mono PCM and compressed bytes. Encoder and
 * decoder share one parameter setup, and each reuses a single frame and packet across calls. The
 * encoder holds samples back until a whole codec frame is there, while the decoder treats the data
 * of one call as one packet. Output is appended, so callers clear their vectors themselves.
 * Nothing here locks; calls on one object have to be serialised by its owner.
 */
#include "AudioCodec.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace reelvora {
namespace {

AVCodecID CodecIdOf(int codec) {
    switch (codec) {
        case kAudioAlaw:
            return AV_CODEC_ID_PCM_ALAW;
        case kAudioUlaw:
            return AV_CODEC_ID_PCM_MULAW;
        case kAudioG726:
            return AV_CODEC_ID_ADPCM_G726;
        case kAudioImaAdpcm:
            return AV_CODEC_ID_ADPCM_IMA_WAV;
        default:
            return AV_CODEC_ID_NONE;
    }
}

// Has to run before avcodec_open2, which reads these fields. For G.726, 32000 bit/s over 8000
// samples/s is 4 bits a sample, the same as bitsPerSample for that codec.
void Configure(AVCodecContext* context, const AudioHead& head) {
    context->sample_rate = kAudioSampleRate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->bits_per_coded_sample = head.bitsPerSample;
    if (head.codec == kAudioG726) context->bit_rate = 32000;
    if (head.blockBytes > 0) context->block_align = head.blockBytes;
}

// Samples of one frame for codecs that take any number (G.711): one 40 ms block.
constexpr int kDefaultFrameSamples = 320;

}  // namespace

CAudioEncoder::~CAudioEncoder() {
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool CAudioEncoder::Open(int codec) {
    auto head = AudioHeadFor(codec);
    if (!head) return false;
    const AVCodec* encoder = avcodec_find_encoder(CodecIdOf(codec));
    if (encoder == nullptr) return false;
    m_context = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) return false;
    Configure(m_context, *head);
    AVDictionary* options = nullptr;
    // The IMA encoder takes its block size as a private option rather than from block_align. A
    // 256-byte mono block holds a 4-byte header with one sample plus 252 bytes of two samples
    // each, so 505 samples.
    if (head->blockBytes > 0) av_dict_set_int(&options, "block_size", head->blockBytes, 0);
    const int opened = avcodec_open2(m_context, encoder, &options);
    // avcodec_open2 leaves entries it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (opened < 0) return false;
    m_head = *head;
    // PCM encoders report a frame_size of 0, meaning any count is accepted.
    m_frameSamples = m_context->frame_size > 0 ? m_context->frame_size : kDefaultFrameSamples;
    // Takes over the block size the encoder settled on, so Head() describes the blocks really
    // produced.
    if (m_head.blockBytes > 0) m_head.blockBytes = m_context->block_align;
    return true;
}

bool CAudioEncoder::Encode(std::span<const uint8_t> pcm, std::vector<uint8_t>& out) {
    if (m_context == nullptr) return false;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        m_pending.push_back(static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8)));
    size_t used = 0;
    bool ok = true;
    // With 320-sample frames, 700 pending samples give two frames and leave 60 for the next call.
    while (ok && m_pending.size() - used >= static_cast<size_t>(m_frameSamples)) {
        ok = EncodeSamples(m_pending.data() + used, m_frameSamples, out);
        // Counted even when encoding failed, so a refused frame is dropped instead of being tried
        // again.
        used += static_cast<size_t>(m_frameSamples);
    }
    // One erase after the loop moves the remainder once rather than after every frame.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<long>(used));
    return ok;
}

bool CAudioEncoder::EncodeSamples(const int16_t* samples, int count, std::vector<uint8_t>& out) {
    // The encoder may still hold a reference to the previous buffer, so each frame gets a fresh
    // one.
    av_frame_unref(m_frame);
    m_frame->nb_samples = count;
    m_frame->format = AV_SAMPLE_FMT_S16;
    m_frame->sample_rate = kAudioSampleRate;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    if (av_frame_get_buffer(m_frame, 0) < 0) return false;
    std::memcpy(m_frame->data[0], samples, static_cast<size_t>(count) * 2);
    if (avcodec_send_frame(m_context, m_frame) < 0) return false;
    // A negative result usually just means that the encoder wants more input, so it ends the loop
    // without counting as an error.
    while (avcodec_receive_packet(m_context, m_packet) >= 0) {
        out.insert(out.end(), m_packet->data, m_packet->data + m_packet->size);
        av_packet_unref(m_packet);
    }
    return true;
}

CAudioDecoder::~CAudioDecoder() {
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

// May be called again to change codec: the old context goes first, while frame and packet are
// kept.
bool CAudioDecoder::Open(const AudioHead& head) {
    avcodec_free_context(&m_context);
    const AVCodec* decoder = avcodec_find_decoder(CodecIdOf(head.codec));
    if (decoder == nullptr) return false;
    m_context = avcodec_alloc_context3(decoder);
    if (m_frame == nullptr) m_frame = av_frame_alloc();
    if (m_packet == nullptr) m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr) return false;
    Configure(m_context, head);
    if (avcodec_open2(m_context, decoder, nullptr) < 0) {
        // Leaves m_context null, which is how IsOpen tells that the open failed.
        avcodec_free_context(&m_context);
        return false;
    }
    m_head = head;
    return true;
}

bool CAudioDecoder::Decode(std::span<const uint8_t> data, std::vector<int16_t>& out) {
    // The 1 MiB limit also keeps the size within int for av_new_packet.
    if (m_context == nullptr || data.empty() || data.size() > (1u << 20)) return false;
    // The copy is needed because libavcodec requires padding after the data, which av_new_packet
    // allocates and a caller's span need not have.
    if (av_new_packet(m_packet, static_cast<int>(data.size())) < 0) return false;
    std::memcpy(m_packet->data, data.data(), data.size());
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0) return false;
    while (avcodec_receive_frame(m_context, m_frame) >= 0) {
        const int count = m_frame->nb_samples;
        // With one channel the packed and planar layouts are identical, so both branches read
        // plane 0. Frames in another sample format add nothing to out.
        if (m_frame->format == AV_SAMPLE_FMT_S16) {
            const auto* s = reinterpret_cast<const int16_t*>(m_frame->data[0]);
            out.insert(out.end(), s, s + count);
        } else if (m_frame->format == AV_SAMPLE_FMT_S16P) {
            const auto* s = reinterpret_cast<const int16_t*>(m_frame->data[0]);
            out.insert(out.end(), s, s + count);
        }
        av_frame_unref(m_frame);
    }
    return true;
}

void CAudioDecoder::Close() {
    avcodec_free_context(&m_context);
}

// Drops the codec's internal state but keeps it open, so decoding can go on without another Open.
void CAudioDecoder::Flush() {
    if (m_context != nullptr) avcodec_flush_buffers(m_context);
}

}  // namespace reelvora
