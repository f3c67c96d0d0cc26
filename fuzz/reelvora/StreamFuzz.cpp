// Feeds a play handle the way the stream library does: stream heads, key and other video frames, audio,
// user data and raw elementary-stream bytes (cut into frames by the stream parser), with stamps from the
// input so the live latency window drops and skips. Audio frames also go through an audio decoder of the
// codec the last stream head names, as the handle's sound path decodes them.
//
// Input: a control byte (bit 0 playback mode, paced on a scaled clock; bit 1 key frames only; bits 2-4 the
// play rate + 4; bit 5 a short latency window; bits 6-7 the window's surface: none, 1 x 1, 37 x 21 or
// 352 x 288 pixels, with on-screen text), then chunks of { kind byte, 16-bit little-endian length,
// stamp step byte, bytes }. The frames are queued while the handle is paused, then played; the input ends
// once the handle has taken every frame.

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "AudioCodec.h"
#include "Formats.h"
#include "PlayHandle.h"
#include "Timing.h"
#include "platform/Surface.h"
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

// A window surface of the size the input picks, taking every other picture as planes; planes must be readable
// in full, and a converted picture must be written in full.
int g_surface = 0;
int g_windowTag = 0;
int g_dcTag = 0;
constexpr SIZE kSurfaceSizes[] = {{0, 0}, {1, 1}, {37, 21}, {352, 288}};

BOOL SurfaceSize(HWND window, SIZE* size) {
    if (window != reinterpret_cast<HWND>(&g_windowTag) || g_surface == 0) return FALSE;
    *size = kSurfaceSizes[g_surface];
    return TRUE;
}

std::vector<BYTE> g_pixels;

HDC SurfaceBegin(HWND window, int width, int height, platform::SurfaceImage* image) {
    const SIZE size = kSurfaceSizes[g_surface];
    if (window != reinterpret_cast<HWND>(&g_windowTag) || width != size.cx || height != size.cy) std::abort();
    // Zeroed: the alpha bytes tell at the end whether the converter wrote every pixel.
    g_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    *image = platform::SurfaceImage{g_pixels.data(), width, height, width * 4};
    return reinterpret_cast<HDC>(&g_dcTag);
}

// Every other picture's window takes planes: they must be readable in full, as the surface copies them.
HDC SurfacePlanes(HWND window, const platform::SurfacePlanes& planes) {
    static int calls = 0;
    if (window != reinterpret_cast<HWND>(&g_windowTag)) std::abort();
    if (++calls % 2 == 0) return nullptr;
    const int chromaWidth = (planes.width + 1) / 2;
    const int chromaHeight = (planes.height + 1) / 2;
    volatile BYTE last = planes.y[static_cast<size_t>(planes.height - 1) * planes.yStride + planes.width - 1];
    last = planes.u[static_cast<size_t>(chromaHeight - 1) * planes.uStride + chromaWidth - 1];
    last = planes.v[static_cast<size_t>(chromaHeight - 1) * planes.vStride + chromaWidth - 1];
    (void)last;
    return reinterpret_cast<HDC>(&g_dcTag);
}

void SurfaceEnd(HWND /*window*/, HDC dc) {
    if (dc != reinterpret_cast<HDC>(&g_dcTag)) std::abort();
    for (size_t i = 3; i < g_pixels.size(); i += 4)
        if (g_pixels[i] != 0xFF) std::abort();
    g_pixels.clear();
}

BOOL SurfaceText(HDC dc, int /*x*/, int /*y*/, const char* text, COLORREF /*colour*/, int /*pixelHeight*/) {
    if (dc != reinterpret_cast<HDC>(&g_dcTag) || text == nullptr) std::abort();
    return strlen(text) > 0 ? TRUE : FALSE;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    av_log_set_level(AV_LOG_QUIET);
    // Playback pacing waits at most a few hundred microseconds per picture.
    SetTimingScale(0.0001);
    platform::SurfaceHooks hooks;
    hooks.getSize = SurfaceSize;
    hooks.beginFrame = SurfaceBegin;
    hooks.beginPlanes = SurfacePlanes;
    hooks.endFrame = SurfaceEnd;
    hooks.drawText = SurfaceText;
    platform::InstallSurfaceHooks(hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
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
        if (control & 1) handle.SetStreamMode(CPlayHandle::kModePlayback);
        handle.SetPlayIFrame(control & 2);
        if (handle.SetPlayRate(((control >> 2) & 7) - 4) != 0) std::abort();
        if (control & 32) handle.SetDelayTime(0, 200);
        g_surface = control >> 6;
        if (g_surface != 0) {
            handle.SetPlayWnd(reinterpret_cast<HWND>(&g_windowTag));
            handle.ShowOSDText(0, "plate 12345", 4, 4, 0, 0xFFFFFF);
            handle.ShowOSDText(CPlayHandle::kOsdLines - 1, "2026-12-13 09:30:00", 4, 20, 1, 0x00FF00);
        }

        std::span<const uint8_t> in(data + 1, size - 1);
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
