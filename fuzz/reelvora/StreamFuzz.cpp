// Feeds a play handle the way the stream library does: stream heads, key and other video frames, audio,
// user data and raw elementary-stream bytes (cut into frames by the stream parser), with stamps from the
// input so the live latency window drops and skips. Audio frames also go through an audio decoder of the
// codec the last stream head names, as the handle's sound path decodes them.
//
// Input: chunks of { kind byte, 16-bit little-endian length, stamp step byte, bytes }. The frames are
// queued while the handle is paused, then played; the input ends once the handle has taken every frame.

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <span>
#include <vector>

#include "AudioCodec.h"
#include "Formats.h"
#include "PlayHandle.h"
#include "reelvora/reelvora.h"

extern "C" {
#include <libavutil/log.h>
}

using namespace reelvora;

namespace {

constexpr int kBufferBytes = 4 << 20;

struct Progress {
    std::mutex lock;
    std::condition_variable changed;
    bool drained = false;  // a buffer callback saw the buffer empty after the play started
    bool playing = false;
    size_t userBytes = 0;
    size_t pictureBytes = 0;
};

void OnSourceBuffer(int /*remainBytes*/, void* user) {
    auto* progress = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    if (progress->playing) progress->drained = true;
    progress->changed.notify_all();
}

void OnUserData(const void* data, int length, int /*stampLow*/, int /*stampHigh*/, void* user) {
    if (data == nullptr || length <= 0) std::abort();
    auto* progress = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    progress->userBytes += static_cast<size_t>(length) + static_cast<const uint8_t*>(data)[length - 1];
}

void OnPicture(const BYTE* data, int size, int width, int height, int /*stampLow*/, int /*stampHigh*/, void* user) {
    // The whole I420 picture must be readable.
    if (size != width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2)) std::abort();
    size_t sum = 0;
    for (int i = 0; i < size; i += 97) sum += data[i];
    sum += data[size - 1];
    auto* progress = static_cast<Progress*>(user);
    std::lock_guard<std::mutex> guard(progress->lock);
    progress->pictureBytes += sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Progress progress;
    CAudioDecoder audio;
    int audioCodec = kAudioAlaw;
    std::vector<int16_t> pcm;
    {
        CPlayHandle handle;
        handle.SetSourceBufCallBack(INT_MAX, &progress, OnSourceBuffer);
        handle.SetUsrDataBack(&progress, OnUserData);
        handle.SetDecCallBack(&progress, OnPicture);
        if (handle.OpenStream(kBufferBytes, 0) != 0) std::abort();
        handle.Pause(1);

        std::span<const uint8_t> in(data, size);
        uint32_t stamp = 0;
        while (in.size() >= 4) {
            const uint8_t kind = in[0];
            const size_t length = std::min<size_t>(in[1] | (in[2] << 8), in.size() - 4);
            stamp += in[3] * 20u;
            const std::span<const uint8_t> bytes = in.subspan(4, length);
            in = in.subspan(4 + length);
            if (bytes.empty()) continue;
            const int n = static_cast<int>(bytes.size());
            int type = 0;
            switch (kind % 6) {
                case 0:
                    type = kReelvoraFrameHead;
                    if (auto head = ParseStreamHead(bytes)) {
                        const int codec = head->audioCodec == kAudioNone ? kAudioAlaw : head->audioCodec;
                        if (codec != audioCodec) audio.Close();
                        audioCodec = codec;
                    }
                    break;
                case 1:
                    type = kReelvoraFrameVideoKey;
                    break;
                case 2:
                    type = kReelvoraFrameVideo;
                    break;
                case 3:
                    type = kReelvoraFrameAudio;
                    if (!audio.IsOpen()) {
                        if (auto head = AudioHeadFor(audioCodec)) audio.Open(*head);
                    }
                    pcm.clear();
                    audio.Decode(bytes, pcm);
                    break;
                case 4:
                    type = kReelvoraFrameData;
                    break;
                default:
                    if (handle.InputStreamData(bytes.data(), n) != 0) std::abort();
                    continue;
            }
            if (handle.InputFrameData(bytes.data(), n, type, static_cast<int>(stamp), 0) != 0) std::abort();
        }

        {
            std::lock_guard<std::mutex> guard(progress.lock);
            progress.playing = true;
        }
        int remain = 0;
        handle.GetSourceBufferRemain(&remain);
        if (remain != kBufferBytes) {
            handle.Pause(0);
            // Generous: a hang here is a fault of the handle, not slowness.
            std::unique_lock<std::mutex> lock(progress.lock);
            if (!progress.changed.wait_for(lock, std::chrono::seconds(60), [&] {
                    int left = 0;
                    handle.GetSourceBufferRemain(&left);
                    return progress.drained && left == kBufferBytes;
                }))
                std::abort();
        }
        handle.CloseStream();
    }
    return progress.userBytes == SIZE_MAX ? 1 : 0;
}
