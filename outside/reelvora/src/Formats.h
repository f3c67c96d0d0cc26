#pragma once

// The layouts of FORMATS.md: stream head, audio encoder head, record-file heads. Parsers take untrusted
// bytes and check every length.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace reelvora {

enum class VideoCodec { None = 0, H264 = 1, H265 = 2 };

enum AudioCodecId { kAudioNone = 0, kAudioAlaw = 1, kAudioUlaw = 2, kAudioG726 = 3, kAudioImaAdpcm = 4 };

constexpr int kAudioSampleRate = 8000;
constexpr size_t kStreamHeadBytes = 40;
constexpr size_t kAudioHeadBytes = 16;
constexpr size_t kRecFileHeadBytes = 64;
constexpr size_t kRecFrameHeadBytes = 24;
constexpr uint32_t kRecMaxUserHeadBytes = 65536;
constexpr uint32_t kRecMaxFrameBytes = 16u << 20;
static_assert(kStreamHeadBytes == 40 && kAudioHeadBytes == 16 && kRecFileHeadBytes == 64 && kRecFrameHeadBytes == 24);

struct StreamHead {
    VideoCodec video = VideoCodec::None;
    int width = 0;
    int height = 0;
    int fps = 0;
    int audioCodec = kAudioNone;
    int audioRate = kAudioSampleRate;
    int audioChannels = 1;
};
std::optional<StreamHead> ParseStreamHead(std::span<const uint8_t> in);
void BuildStreamHead(const StreamHead& head, uint8_t out[kStreamHeadBytes]);

struct AudioHead {
    int codec = kAudioAlaw;
    int channels = 1;
    int sampleRate = kAudioSampleRate;
    int blockBytes = 0;
    int bitsPerSample = 8;
};
std::optional<AudioHead> ParseAudioHead(std::span<const uint8_t> in);
void BuildAudioHead(const AudioHead& head, uint8_t out[kAudioHeadBytes]);
// The head an encoder of that codec writes; nullopt for an unknown codec number.
std::optional<AudioHead> AudioHeadFor(int codec);

struct RecFileHead {
    uint32_t userHeadBytes = 0;
    uint32_t frameCount = 0;
    int32_t channel = 0;
    int64_t beginSeconds = 0;
    int64_t endSeconds = 0;
};
std::optional<RecFileHead> ParseRecFileHead(std::span<const uint8_t> in);
void BuildRecFileHead(const RecFileHead& head, uint8_t out[kRecFileHeadBytes]);

struct RecFrameHead {
    int32_t type = 0;
    uint32_t length = 0;
    uint32_t stampLow = 0;
    uint32_t stampHigh = 0;
    int64_t seconds = 0;
};
std::optional<RecFrameHead> ParseRecFrameHead(std::span<const uint8_t> in);
void BuildRecFrameHead(const RecFrameHead& head, uint8_t out[kRecFrameHeadBytes]);

// The record file of a playback download (the media library writes it): a 512-byte preamble that begins with
// the 456-byte record-file head, then frames with a 32-byte head (video) or a 16-byte head (audio, data).
constexpr size_t kDownPreambleBytes = 512;
constexpr size_t kDownHeadBytes = 456;
constexpr uint32_t kDownHeadMark = 0x12345678;
static_assert(kDownHeadBytes <= kDownPreambleBytes);

// Begin and end of the recording from the head's local date and times (seconds since 1970), other fields 0.
std::optional<RecFileHead> ParseDownFileHead(std::span<const uint8_t> in);

struct DownFrameHead {
    RecFrameHead frame;  // type as the back-end numbers it; seconds not set (the reader counts them)
    size_t headBytes = 0;
    bool stamped = false;  // data frames carry no stamp
};
// Nullopt for a type the layout does not hold or a length above kRecMaxFrameBytes.
std::optional<DownFrameHead> ParseDownFrameHead(std::span<const uint8_t> in);

// Little-endian field access.
uint16_t ReadU16(const uint8_t* p);
uint32_t ReadU32(const uint8_t* p);
uint64_t ReadU64(const uint8_t* p);
void WriteU16(uint8_t* p, uint16_t v);
void WriteU32(uint8_t* p, uint32_t v);
void WriteU64(uint8_t* p, uint64_t v);

// The codec of a key frame from its first NAL unit header (Annex-B), VideoCodec::None when unclear.
VideoCodec SniffVideoCodec(std::span<const uint8_t> frame);

}  // namespace reelvora
