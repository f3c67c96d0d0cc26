// Reads the input as each of the fixed heads (stream head, audio encoder head, record-file head, record
// frame head) and sniffs it as a key frame. A head that is accepted must survive a write and a fresh read
// unchanged, and must keep its limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "FuzzCheck.h"
#include "Formats.h"

using namespace reelvora;

// Offers the same bytes to four parsers in turn and then to the codec sniffer, with no size test
// first, so each must cope with empty input. The blocks share only the input: a refused head skips
// its own block, and the others still run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);

    if (auto head = ParseStreamHead(in)) {
        Check(head->audioRate > 0 && head->audioRate <= 96000);
        Check(head->audioChannels == 1 || head->audioChannels == 2);
        // The array starts uninitialised, so BuildStreamHead has to set every byte that the second
        // parse reads.
        uint8_t out[kStreamHeadBytes];
        BuildStreamHead(*head, out);
        auto again = ParseStreamHead(out);
        // Testing again first makes a refused second parse fail the check instead of reading an
        // empty optional.
        Check(again && again->video == head->video && again->width == head->width && again->height == head->height &&
              again->fps == head->fps && again->audioCodec == head->audioCodec && again->audioRate == head->audioRate &&
              again->audioChannels == head->audioChannels);
    }

    if (auto head = ParseAudioHead(in)) {
        Check(head->channels == 1 && head->sampleRate == kAudioSampleRate);
        // An accepted codec must be one that AudioHeadFor can describe, since the stream feed
        // opens its decoder from that head.
        Check(AudioHeadFor(head->codec).has_value());
        uint8_t out[kAudioHeadBytes];
        BuildAudioHead(*head, out);
        auto again = ParseAudioHead(out);
        Check(again && again->codec == head->codec && again->blockBytes == head->blockBytes &&
              again->bitsPerSample == head->bitsPerSample);
    }

    if (auto head = ParseRecFileHead(in)) {
        Check(head->userHeadBytes <= kRecMaxUserHeadBytes);
        uint8_t out[kRecFileHeadBytes];
        BuildRecFileHead(*head, out);
        auto again = ParseRecFileHead(out);
        Check(again && again->userHeadBytes == head->userHeadBytes && again->frameCount == head->frameCount &&
              again->channel == head->channel && again->beginSeconds == head->beginSeconds &&
              again->endSeconds == head->endSeconds);
    }

    if (auto head = ParseRecFrameHead(in)) {
        // This bounds the length the head declares; it need not match the bytes that follow in the
        // input.
        Check(head->length <= kRecMaxFrameBytes);
        uint8_t out[kRecFrameHeadBytes];
        BuildRecFrameHead(*head, out);
        auto again = ParseRecFrameHead(out);
        Check(again && again->type == head->type && again->length == head->length &&
              again->stampLow == head->stampLow && again->stampHigh == head->stampHigh &&
              again->seconds == head->seconds);
    }

    // None is a valid answer, as arbitrary bytes need not look like either codec.
    const VideoCodec codec = SniffVideoCodec(in);
    Check(codec == VideoCodec::None || codec == VideoCodec::H264 || codec == VideoCodec::H265);
    return 0;
}
