#pragma once

// Audio encoders and decoders of FORMATS.md over libavcodec: 16-bit mono PCM at 8000 Hz on one side,
// G.711 A-law or mu-law, G.726 32 kbit/s or IMA ADPCM on the other.

#include <cstdint>
#include <span>
#include <vector>

#include "Formats.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace reelvora {

class CAudioEncoder {
public:
    CAudioEncoder() = default;
    ~CAudioEncoder();
    CAudioEncoder(const CAudioEncoder&) = delete;
    CAudioEncoder& operator=(const CAudioEncoder&) = delete;

    bool Open(int codec);
    const AudioHead& Head() const { return m_head; }
    // Adds PCM bytes (16-bit samples; an odd last byte is dropped) and encodes every whole frame that is
    // complete; the encoded bytes are appended to out. Returns false on an encoder error.
    bool Encode(std::span<const uint8_t> pcm, std::vector<uint8_t>& out);

private:
    bool EncodeSamples(const int16_t* samples, int count, std::vector<uint8_t>& out);

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    AudioHead m_head;
    int m_frameSamples = 0;          // samples per encoder frame
    std::vector<int16_t> m_pending;  // samples not yet encoded
};

class CAudioDecoder {
public:
    CAudioDecoder() = default;
    ~CAudioDecoder();
    CAudioDecoder(const CAudioDecoder&) = delete;
    CAudioDecoder& operator=(const CAudioDecoder&) = delete;

    bool Open(const AudioHead& head);
    bool IsOpen() const { return m_context != nullptr; }
    void Close();
    int Codec() const { return m_head.codec; }
    // Decodes one encoded frame and appends its samples; false when the data were refused.
    bool Decode(std::span<const uint8_t> data, std::vector<int16_t>& out);
    void Flush();

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    AudioHead m_head;
};

}  // namespace reelvora
