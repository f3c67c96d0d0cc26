// The frame handling of a play handle without its thread and video decoder: stream heads, raw elementary-stream
// bytes cut into frames by the stream parser, key-frame waits, user data and the live latency window that drops
// and skips (StreamFeed.h gives the input form), plus the audio decoder. The handle works on this thread
// through what is queued whenever a chunk asks for it, when the buffer is full and at the end. Opening a video
// decoder costs milliseconds, so decoding, pictures on the surface and playback pacing are left to
// reelvora_playback_fuzz.

#include "StreamFeed.h"

using namespace reelvora;

namespace {

// Small, so that a long input fills it and the handle must decode to make room.
constexpr int kBufferBytes = 64 << 10;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    streamfeed::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    streamfeed::Seen seen;
    CPlayHandle handle{CPlayHandle::FramesOnly{}};
    Check(handle.OpenStream(kBufferBytes, 0) == 0);
    streamfeed::Configure(handle, data[0] & ~1, seen);  // live mode: pacing would sleep on this thread
    streamfeed::Feed(
        handle, std::span<const uint8_t>(data + 1, size - 1),
        [&](bool decode) {
            if (decode) handle.DecodeQueued();
        },
        [&] { handle.DecodeQueued(); });
    handle.DecodeQueued();
    int remain = 0;
    handle.GetSourceBufferRemain(&remain);
    Check(remain == kBufferBytes);
    handle.CloseStream();
    return seen.userBytes == SIZE_MAX ? 1 : 0;
}
