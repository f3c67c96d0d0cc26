#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "Formats.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace reelvora {

// One libavcodec video decoder (H.264 or H.265), single-threaded, without output delay.
class CVideoDecoder {
public:
    CVideoDecoder();
    ~CVideoDecoder();
    CVideoDecoder(const CVideoDecoder&) = delete;
    CVideoDecoder& operator=(const CVideoDecoder&) = delete;

    bool Open(VideoCodec codec);
    void Close();
    bool IsOpen() const { return m_context != nullptr; }
    VideoCodec Codec() const { return m_codec; }

    // Decodes one access unit (Annex B) and calls onPicture for every picture it yields; the frame is
    // valid during the call. false when the decoder refused the data (the next key frame recovers).
    bool Decode(std::span<const uint8_t> unit, int64_t pts, const std::function<void(const AVFrame*)>& onPicture);
    // Drains the pictures still held by the decoder.
    void Drain(const std::function<void(const AVFrame*)>& onPicture);
    // Forgets references and buffered data (after a reset of the stream).
    void Flush();

private:
    void Receive(const std::function<void(const AVFrame*)>& onPicture);

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    VideoCodec m_codec = VideoCodec::None;
};

}  // namespace reelvora
