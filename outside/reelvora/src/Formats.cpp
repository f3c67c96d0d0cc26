/*
 * Converts between little-endian byte layouts and plain structs, and guesses a video codec from
 * the start of a frame. Parsers check the size, and the mark where the layout has one, before
 * reading fields, and return nullopt for what they refuse. Where a layout has both a parser and a
 * builder, their offsets mirror each other and have to change together; the download layout is
 * only read. The functions share no mutable state.
 */
#include "Formats.h"

#include <cstring>
#include <ctime>

#include "reelvora/reelvora.h"

namespace reelvora {

// Reads byte by byte, so neither alignment nor the host's byte order matters: 0x34 0x12 gives
// 0x1234. These helpers do not check length; the caller guarantees the bytes are there.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // Widened before shifting, since a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t ReadU64(const uint8_t* p) {
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}
void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void WriteU32(uint8_t* p, uint32_t v) {
    // 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void WriteU64(uint8_t* p, uint64_t v) {
    WriteU32(p, static_cast<uint32_t>(v));
    WriteU32(p + 4, static_cast<uint32_t>(v >> 32));
}

std::optional<StreamHead> ParseStreamHead(std::span<const uint8_t> in) {
    if (in.size() < kStreamHeadBytes || std::memcmp(in.data(), "KVSH", 4) != 0) return std::nullopt;
    const uint8_t* p = in.data();
    if (ReadU16(p + 4) != 1) return std::nullopt;
    StreamHead head;
    const int video = ReadU16(p + 6);
    // An unknown codec number becomes None instead of failing the parse, so the audio fields
    // remain usable.
    head.video = video == 1 ? VideoCodec::H264 : video == 2 ? VideoCodec::H265 : VideoCodec::None;
    head.width = ReadU16(p + 8);
    head.height = ReadU16(p + 10);
    head.fps = ReadU16(p + 12);
    head.audioCodec = ReadU16(p + 14);
    const uint32_t rate = ReadU32(p + 16);
    // An implausible rate or channel count is replaced, not refused: 0 or 100000 Hz becomes 8000,
    // and 3 channels become 1. Width, height, fps and the audio codec number pass through
    // unchecked.
    head.audioRate = rate == 0 || rate > 96000 ? kAudioSampleRate : static_cast<int>(rate);
    const int channels = ReadU16(p + 20);
    head.audioChannels = channels == 0 || channels > 2 ? 1 : channels;
    return head;
}

void BuildStreamHead(const StreamHead& head, uint8_t out[kStreamHeadBytes]) {
    // Keeps the unused bytes 22-39 at zero. The 16-bit fields hold at most 65535; larger values
    // lose their high bits.
    std::memset(out, 0, kStreamHeadBytes);
    std::memcpy(out, "KVSH", 4);
    WriteU16(out + 4, 1);
    WriteU16(out + 6, static_cast<uint16_t>(head.video));
    WriteU16(out + 8, static_cast<uint16_t>(head.width));
    WriteU16(out + 10, static_cast<uint16_t>(head.height));
    WriteU16(out + 12, static_cast<uint16_t>(head.fps));
    WriteU16(out + 14, static_cast<uint16_t>(head.audioCodec));
    WriteU32(out + 16, static_cast<uint32_t>(head.audioRate));
    WriteU16(out + 20, static_cast<uint16_t>(head.audioChannels));
}

// Channels and sample rate come from the struct's defaults, mono at 8000 Hz. A blockBytes of 0
// marks a codec without fixed blocks; IMA ADPCM alone sets one.
std::optional<AudioHead> AudioHeadFor(int codec) {
    AudioHead head;
    head.codec = codec;
    switch (codec) {
        case kAudioAlaw:
        case kAudioUlaw:
            head.bitsPerSample = 8;
            break;
        case kAudioG726:
            head.bitsPerSample = 4;
            break;
        case kAudioImaAdpcm:
            head.bitsPerSample = 4;
            head.blockBytes = 256;
            break;
        default:
            return std::nullopt;
    }
    return head;
}

std::optional<AudioHead> ParseAudioHead(std::span<const uint8_t> in) {
    if (in.size() < kAudioHeadBytes || std::memcmp(in.data(), "KVAH", 4) != 0) return std::nullopt;
    const uint8_t* p = in.data();
    auto head = AudioHeadFor(ReadU16(p + 4));
    if (!head) return std::nullopt;
    // Only the layouts this back-end writes are accepted: mono 8000 Hz with the codec's own block size.
    if (ReadU16(p + 6) != 1 || ReadU32(p + 8) != kAudioSampleRate) return std::nullopt;
    // G.711 and G.726 heads must therefore carry 0 here and IMA ADPCM heads 256. The bit depth at
    // offset 14 is not compared; the returned one comes from AudioHeadFor.
    if (ReadU16(p + 12) != head->blockBytes) return std::nullopt;
    return head;
}

void BuildAudioHead(const AudioHead& head, uint8_t out[kAudioHeadBytes]) {
    std::memset(out, 0, kAudioHeadBytes);
    std::memcpy(out, "KVAH", 4);
    WriteU16(out + 4, static_cast<uint16_t>(head.codec));
    WriteU16(out + 6, static_cast<uint16_t>(head.channels));
    WriteU32(out + 8, static_cast<uint32_t>(head.sampleRate));
    WriteU16(out + 12, static_cast<uint16_t>(head.blockBytes));
    WriteU16(out + 14, static_cast<uint16_t>(head.bitsPerSample));
}

std::optional<RecFileHead> ParseRecFileHead(std::span<const uint8_t> in) {
    if (in.size() < kRecFileHeadBytes || std::memcmp(in.data(), "KVRF", 4) != 0) return std::nullopt;
    const uint8_t* p = in.data();
    if (ReadU32(p + 4) != 1) return std::nullopt;
    RecFileHead head;
    head.userHeadBytes = ReadU32(p + 8);
    // Limits how much a damaged head can make a reader skip or load: 65536 is accepted, 65537
    // refused.
    if (head.userHeadBytes > kRecMaxUserHeadBytes) return std::nullopt;
    head.frameCount = ReadU32(p + 12);
    // The signed channel travels as its 32-bit pattern, so -1 is stored as FF FF FF FF and comes
    // back as -1.
    head.channel = static_cast<int32_t>(ReadU32(p + 16));
    head.beginSeconds = static_cast<int64_t>(ReadU64(p + 20));
    head.endSeconds = static_cast<int64_t>(ReadU64(p + 28));
    return head;
}

void BuildRecFileHead(const RecFileHead& head, uint8_t out[kRecFileHeadBytes]) {
    // The fields end at byte 36; the other 28 bytes of the head stay zero.
    std::memset(out, 0, kRecFileHeadBytes);
    std::memcpy(out, "KVRF", 4);
    WriteU32(out + 4, 1);
    WriteU32(out + 8, head.userHeadBytes);
    WriteU32(out + 12, head.frameCount);
    WriteU32(out + 16, static_cast<uint32_t>(head.channel));
    WriteU64(out + 20, static_cast<uint64_t>(head.beginSeconds));
    WriteU64(out + 28, static_cast<uint64_t>(head.endSeconds));
}

// This head has no mark, so the size and the length limit are the only checks; type is passed on
// as read, and a reader that has lost its position may still get a result.
std::optional<RecFrameHead> ParseRecFrameHead(std::span<const uint8_t> in) {
    if (in.size() < kRecFrameHeadBytes) return std::nullopt;
    const uint8_t* p = in.data();
    RecFrameHead head;
    head.type = static_cast<int32_t>(ReadU32(p));
    head.length = ReadU32(p + 4);
    if (head.length > kRecMaxFrameBytes) return std::nullopt;
    head.stampLow = ReadU32(p + 8);
    head.stampHigh = ReadU32(p + 12);
    head.seconds = static_cast<int64_t>(ReadU64(p + 16));
    return head;
}

// The fields fill all 24 bytes, so no clearing is needed first.
void BuildRecFrameHead(const RecFrameHead& head, uint8_t out[kRecFrameHeadBytes]) {
    WriteU32(out, static_cast<uint32_t>(head.type));
    WriteU32(out + 4, head.length);
    WriteU32(out + 8, head.stampLow);
    WriteU32(out + 12, head.stampHigh);
    WriteU64(out + 16, static_cast<uint64_t>(head.seconds));
}

std::optional<RecFileHead> ParseDownFileHead(std::span<const uint8_t> in) {
    if (in.size() < kDownHeadBytes || ReadU32(in.data()) != kDownHeadMark) return std::nullopt;
    const uint8_t* p = in.data();
    // Only the low byte of the year is stored: years 1792-2047 (the recorders write 0xDE for 2014).
    const auto seconds = [&](size_t at) {
        std::tm local{};
        local.tm_year = 0x700 + p[37] - 1900;
        // tm_year counts from 1900: 1792 + 222 - 1900 gives 114 for a stored 0xDE.
        local.tm_mon = p[38] - 1;
        // Stored months start at 1, those of tm at 0. The bytes are not range-checked; mktime
        // carries excess over, so month 13 becomes January of the next year.
        local.tm_mday = p[39];
        local.tm_hour = p[at];
        local.tm_min = p[at + 1];
        local.tm_sec = p[at + 2];
        // A negative value lets mktime work out whether daylight saving applied. The result
        // depends on the time zone of the machine that reads the file.
        local.tm_isdst = -1;
        const std::time_t t = std::mktime(&local);
        // A time that cannot be represented becomes 0, and the head is still returned.
        return t == static_cast<std::time_t>(-1) ? int64_t{0} : static_cast<int64_t>(t);
    };
    RecFileHead head;
    head.beginSeconds = seconds(40);
    head.endSeconds = seconds(46);
    return head;
}

std::optional<DownFrameHead> ParseDownFrameHead(std::span<const uint8_t> in) {
    // 16 bytes is the shortest head and covers the type and length. Whether a video head's 32
    // bytes are present can only be checked once the type is known.
    if (in.size() < 16) return std::nullopt;
    const uint8_t* p = in.data();
    DownFrameHead head;
    head.frame.length = ReadU32(p + 4);
    if (head.frame.length > kRecMaxFrameBytes) return std::nullopt;
    // Zero stands for no stamp, which is unambiguous because the type field occupies offset 0.
    size_t stampAt = 0;
    switch (ReadU32(p)) {  // the stream's frame types, numbered as the back-end numbers them
        case kFrameTypeKey:
            head.frame.type = kReelvoraFrameVideoKey;
            head.headBytes = 32;
            stampAt = 16;
            break;
        case kFrameTypeOther:
            head.frame.type = kReelvoraFrameVideo;
            head.headBytes = 32;
            stampAt = 16;
            break;
        case kFrameTypeAudio:
            head.frame.type = kReelvoraFrameAudio;
            head.headBytes = 16;
            stampAt = 8;
            break;
        case kFrameTypeData:
            head.frame.type = kReelvoraFrameData;
            head.headBytes = 16;
            break;
        default:
            return std::nullopt;
    }
    // A video frame with only 20 bytes available passes the first check and is refused here,
    // before its stamp at 16-23 is read.
    if (in.size() < head.headBytes) return std::nullopt;
    if (stampAt != 0) {
        head.frame.stampLow = ReadU32(p + stampAt);
        head.frame.stampHigh = ReadU32(p + stampAt + 4);
        head.stamped = true;
    }
    return head;
}

VideoCodec SniffVideoCodec(std::span<const uint8_t> frame) {
    // First NAL header after a 3- or 4-byte start code.
    for (size_t i = 0; i + 3 < frame.size(); ++i) {
        // A 4-byte start code needs no case of its own: 00 00 00 01 matches one position later.
        // The loop bound guarantees that the header byte after the code exists.
        if (frame[i] != 0 || frame[i + 1] != 0 || frame[i + 2] != 1) continue;
        const uint8_t nal = frame[i + 3];
        if (nal & 0x80) return VideoCodec::None;  // forbidden bit
        // H.265 keeps its type in bits 1-6, so 0x40 gives 32. For the H.264 byte 0x67 the same
        // shift gives 51, which is not in the list.
        const int hevcType = (nal >> 1) & 0x3F;
        // An H.265 parameter set, delimiter or SEI starts 0x40-0x4E with layer 0 (low bit clear); H.264
        // units that start a key frame (SPS 0x67, delimiter 0x09, SEI 0x06, IDR 0x65) never look like that.
        const bool layerZero = (nal & 1) == 0;
        // Tested before H.264 because the ranges overlap: 0x42 is H.265 type 33, yet its low five
        // bits give 2, which the H.264 test would accept.
        if (layerZero && (hevcType == 32 || hevcType == 33 || hevcType == 34 || hevcType == 35 || hevcType == 39))
            return VideoCodec::H265;
        // H.264 keeps its type in the low five bits: 0x67 gives 7 and 0x65 gives 5, both within
        // 1-9.
        const int avcType = nal & 0x1F;
        if (avcType >= 1 && avcType <= 9) return VideoCodec::H264;
        // The first unit decides; later start codes in the frame are not searched.
        return VideoCodec::None;
    }
    return VideoCodec::None;
}

}  // namespace reelvora
