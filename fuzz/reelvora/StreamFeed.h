#pragma once

// What the two stream targets share: the input form, the checks of what a play handle hands out, and feeding
// the handle the way the stream library does (stream heads, key and other video frames, audio, user data and
// raw elementary-stream bytes, with stamps from the input). Audio frames also go through an audio decoder of
// the codec the last stream head names, as the handle's sound path decodes them.
//
// Input: a control byte (bit 0 playback mode, paced on a scaled clock; bit 1 key frames only; bits 2-4 the
// play rate + 4; bit 5 a short latency window; bits 6-7 the window's surface: none, 1 x 1, 37 x 21 or
// 352 x 288 pixels, with on-screen text), then chunks of { kind byte, 16-bit little-endian length, stamp step
// byte, bytes }. The kind's low bits pick the frame type; its high bit asks a target without a decoding
// thread to decode what is queued after this chunk.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "AudioCodec.h"
#include "Formats.h"
#include "PlayHandle.h"
#include "Timing.h"
#include "platform/Surface.h"
#include "reelvora/reelvora.h"

extern "C" {
#include <libavutil/log.h>
}

namespace streamfeed {

using namespace reelvora;

// What the callbacks saw; sums keep the reads from being optimised away.
struct Seen {
    size_t userBytes = 0;
    size_t pictureBytes = 0;
};

inline void OnUserData(const void* data, int length, int /*stampLow*/, int /*stampHigh*/, void* user) {
    Check(data != nullptr && length > 0);
    static_cast<Seen*>(user)->userBytes += static_cast<size_t>(length) + static_cast<const uint8_t*>(data)[length - 1];
}

// The whole I420 picture must be readable.
inline void OnPicture(const BYTE* data, int size, int width, int height, int /*stampLow*/, int /*stampHigh*/,
                      void* user) {
    Check(size == width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
    size_t sum = data[size - 1];
    for (int i = 0; i < size; i += 97) sum += data[i];
    static_cast<Seen*>(user)->pictureBytes += sum;
}

// A window surface of the size the input picks, taking every other picture as planes; planes must be readable
// in full, and a converted picture must be written in full.
inline int g_surface = 0;
inline int g_windowTag = 0;
inline int g_dcTag = 0;
constexpr SIZE kSurfaceSizes[] = {{0, 0}, {1, 1}, {37, 21}, {352, 288}};
inline std::vector<BYTE> g_pixels;

inline HWND Window() {
    return reinterpret_cast<HWND>(&g_windowTag);
}

inline BOOL SurfaceSize(HWND window, SIZE* size) {
    if (window != Window() || g_surface == 0) return FALSE;
    *size = kSurfaceSizes[g_surface];
    return TRUE;
}

inline HDC SurfaceBegin(HWND window, int width, int height, platform::SurfaceImage* image) {
    const SIZE size = kSurfaceSizes[g_surface];
    Check(window == Window() && width == size.cx && height == size.cy);
    // Zeroed: the alpha bytes tell at the end whether the converter wrote every pixel.
    g_pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    *image = platform::SurfaceImage{g_pixels.data(), width, height, width * 4};
    return reinterpret_cast<HDC>(&g_dcTag);
}

inline HDC SurfacePlanes(HWND window, const platform::SurfacePlanes& planes) {
    static int calls = 0;
    Check(window == Window());
    if (++calls % 2 == 0) return nullptr;
    const int chromaWidth = (planes.width + 1) / 2;
    const int chromaHeight = (planes.height + 1) / 2;
    volatile BYTE last = planes.y[static_cast<size_t>(planes.height - 1) * planes.yStride + planes.width - 1];
    last = planes.u[static_cast<size_t>(chromaHeight - 1) * planes.uStride + chromaWidth - 1];
    last = planes.v[static_cast<size_t>(chromaHeight - 1) * planes.vStride + chromaWidth - 1];
    (void)last;
    return reinterpret_cast<HDC>(&g_dcTag);
}

inline void SurfaceEnd(HWND /*window*/, HDC dc) {
    Check(dc == reinterpret_cast<HDC>(&g_dcTag));
    for (size_t i = 3; i < g_pixels.size(); i += 4) Check(g_pixels[i] == 0xFF);
    g_pixels.clear();
}

inline BOOL SurfaceText(HDC dc, int /*x*/, int /*y*/, const char* text, COLORREF /*colour*/, int /*pixelHeight*/) {
    Check(dc == reinterpret_cast<HDC>(&g_dcTag) && text != nullptr);
    return strlen(text) > 0 ? TRUE : FALSE;
}

// Once per process: quiet FFmpeg, a fast playback clock and the surface hooks.
inline void Initialise() {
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
}

// Sets the handle up as the control byte says (the stream is open already).
inline void Configure(CPlayHandle& handle, uint8_t control, Seen& seen) {
    handle.SetUsrDataBack(&seen, OnUserData);
    handle.SetDecCallBack(&seen, OnPicture);
    if (control & 1) handle.SetStreamMode(CPlayHandle::kModePlayback);
    handle.SetPlayIFrame(control & 2);
    Check(handle.SetPlayRate(((control >> 2) & 7) - 4) == 0);
    if (control & 32) handle.SetDelayTime(0, 200);
    g_surface = control >> 6;
    if (g_surface != 0) {
        handle.SetPlayWnd(Window());
        handle.ShowOSDText(0, "plate 12345", 4, 4, 0, 0xFFFFFF);
        handle.ShowOSDText(CPlayHandle::kOsdLines - 1, "2026-12-13 09:30:00", 4, 20, 1, 0x00FF00);
    }
}

// Feeds the chunks after the control byte. afterChunk(decodeAsked) runs after each chunk; a full buffer is
// given to full(), which must make room (or abort).
template <class AfterChunk, class Full>
void Feed(CPlayHandle& handle, std::span<const uint8_t> in, AfterChunk afterChunk, Full full) {
    CAudioDecoder audio;
    int audioCodec = kAudioAlaw;
    std::vector<int16_t> pcm;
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
        switch ((kind & 0x7F) % 6) {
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
                break;
        }
        for (;;) {
            const int result = type == 0 ? handle.InputStreamData(bytes.data(), n)
                                         : handle.InputFrameData(bytes.data(), n, type, static_cast<int>(stamp), 0);
            if (result == 0) break;
            Check(result == kReelvoraBufferFull);
            full();
        }
        afterChunk((kind & 0x80) != 0);
    }
}

}  // namespace streamfeed
