// vidolux: the drawing object on an offscreen surface, the colour conversion and the wave player.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SurfaceRenderer.h"
#include "TestSurface.h"
#include "WavePlayer.h"
#include "vidolux/vidolux.h"
#include "WaitUntil.h"

namespace {

// A YV12 picture of one colour.
struct Yv12 {
    Yv12(int w, int h, BYTE yv, BYTE uv, BYTE vv)
        : width(w),
          height(h),
          y(static_cast<size_t>(w) * h, yv),
          u(static_cast<size_t>(w / 2) * (h / 2), uv),
          v(static_cast<size_t>(w / 2) * (h / 2), vv) {}
    int width;
    int height;
    std::vector<BYTE> y, u, v;
};

TEST(VidoluxColour, Yv12ToRgb24RowsFlipAndWhite) {
    // 4 x 2: the top row dark, the bottom row bright, grey chroma.
    const BYTE y[8] = {16, 16, 16, 16, 235, 235, 235, 235};
    const BYTE u[2] = {128, 128};
    const BYTE v[2] = {128, 128};
    std::vector<BYTE> rgb(4 * 2 * 3, 0xEE);
    ASSERT_EQ(VIDOLUX_yv12_to_rgb24_c(rgb.data(), 4, y, u, v, 4, 2, 4, 2), 0);
    for (int i = 0; i < 12; ++i) EXPECT_LE(rgb[i], 1) << i;     // first row: black
    for (int i = 12; i < 24; ++i) EXPECT_GE(rgb[i], 254) << i;  // second row: white within 1

    std::vector<BYTE> flipped(4 * 2 * 3, 0xEE);
    ASSERT_EQ(VIDOLUX_yv12_to_rgb24_c(flipped.data(), 4, y, u, v, 4, 2, 4, -2), 0);
    for (int i = 0; i < 12; ++i) EXPECT_GE(flipped[i], 254) << i;
    for (int i = 12; i < 24; ++i) EXPECT_LE(flipped[i], 1) << i;

    // Pure red of BT.601 video range: Y 81, U 90, V 240.
    const BYTE ry[4] = {81, 81, 81, 81};
    const BYTE ru[1] = {90};
    const BYTE rv[1] = {240};
    BYTE red[2 * 2 * 3] = {};
    VIDOLUX_yv12_to_rgb24_c(red, 2, ry, ru, rv, 2, 1, 2, 2);
    EXPECT_NEAR(red[2], 255, 2);
    EXPECT_NEAR(red[1], 0, 2);
    EXPECT_NEAR(red[0], 0, 2);
}

TEST(VidoluxDraw, NullHandlesAndStubs) {
    EXPECT_EQ(VIDOLUX_DWDrawYUV420(nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0, 0), 1);
    EXPECT_EQ(VIDOLUX_DWCloseDraw(nullptr), 1);
    EXPECT_EQ(VIDOLUX_DWSetHwnd(nullptr, nullptr), 1);
    EXPECT_EQ(VIDOLUX_DWFreeDraw(nullptr), 1);
    EXPECT_EQ(VIDOLUX_WVPlayWave(nullptr), 1);
    EXPECT_EQ(VIDOLUX_SetColorParams(0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(VIDOLUX_Initialize(), 0);
    EXPECT_EQ(VIDOLUX_UnInitialize(), 1);
    void* draw = nullptr;
    ASSERT_EQ(VIDOLUX_DWOpenDraw(&draw), 0);
    EXPECT_EQ(VIDOLUX_DWSetIndex(draw, 3), 0);
    EXPECT_EQ(VIDOLUX_DWFreeDraw(draw), 0);
    EXPECT_EQ(VIDOLUX_DWCloseDraw(draw), 0);
}

TEST(VidoluxDraw, PicturesWithTextOnTheSurface) {
    testsupport::TestSurface surface;
    const HWND window = surface.AddWindow(352, 288);
    void* draw = nullptr;
    ASSERT_EQ(VIDOLUX_DWOpenDraw(&draw), 0);
    ASSERT_EQ(VIDOLUX_DWSetHwnd(draw, window), 0);
    const Yv12 white(352, 288, 235, 128, 128);

    // 16 x 16 (how the program calls it) prepares nothing: a draw shows nothing.
    ASSERT_EQ(VIDOLUX_DWInitDraw(draw, 16, 16, 0), 0);
    EXPECT_EQ(VIDOLUX_DWDrawYUV420(draw, white.y.data(), 352, white.u.data(), white.v.data(), 176, 0, 0, 0), 1);
    EXPECT_EQ(surface.Presented(window), 0);

    ASSERT_EQ(VIDOLUX_DWInitDraw(draw, 352, 288, 0), 0);
    ASSERT_EQ(VIDOLUX_DWSetOSDText(draw, 0, "top", 10, 40, 0, RGB(255, 0, 0)), 0);
    ASSERT_EQ(VIDOLUX_DWSetOSDText(draw, 1, "bottom", 10, 20, 1, RGB(0, 255, 0)), 0);
    ASSERT_EQ(VIDOLUX_DWSetOSDText(draw, 6, "ignored", 0, 0, 0, 0), 0);
    const std::string longText(600, 'a');
    ASSERT_EQ(VIDOLUX_DWSetOSDText(draw, 2, longText.c_str(), 0, 0, 0, 0), 0);
    EXPECT_EQ(VIDOLUX_DWDrawYUV420(draw, white.y.data(), 352, white.u.data(), white.v.data(), 176, 0, 0, 0), 1);
    ASSERT_EQ(surface.Presented(window), 1);
    uint8_t bgr[3] = {};
    ASSERT_TRUE(surface.PixelAt(window, 100, 100, bgr));
    EXPECT_GE(bgr[0], 254);
    EXPECT_GE(bgr[2], 254);
    const auto texts = surface.TextsOfLastFrame(window);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].y, 40);
    EXPECT_EQ(texts[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(texts[1].y, 268);  // from the bottom of a 288-line picture
    EXPECT_EQ(texts[2].text.size(), 511u);

    // The same size again changes nothing; the object keeps drawing.
    ASSERT_EQ(VIDOLUX_DWInitDraw(draw, 352, 288, 0), 0);
    VIDOLUX_DWDrawYUV420(draw, white.y.data(), 352, white.u.data(), white.v.data(), 176, 0, 0, 0);
    EXPECT_EQ(surface.Presented(window), 2);
    EXPECT_EQ(VIDOLUX_DWCloseDraw(draw), 0);
}

TEST(VidoluxDraw, FontSizeFollowsThePictureSize) {
    int height = 0, width = 0;
    vidolux::CSurfaceRenderer::FontSizeFor(704, 576, height, width);
    EXPECT_EQ(height, 40);
    EXPECT_EQ(width, 16);
    vidolux::CSurfaceRenderer::FontSizeFor(320, 240, height, width);
    EXPECT_EQ(height, 20);
    EXPECT_EQ(width, 8);
    vidolux::CSurfaceRenderer::FontSizeFor(176, 144, height, width);
    EXPECT_EQ(height, 0);  // the default size
}

TEST(VidoluxDraw, InitTwiceWithOneSizePreparesOnce) {
    vidolux::CSurfaceRenderer renderer;
    EXPECT_EQ(renderer.Init(nullptr, 352, 288), vidolux::kDrawOk);
    EXPECT_TRUE(renderer.IsReady());
    renderer.Release();
    EXPECT_EQ(renderer.Init(nullptr, 352, 288), vidolux::kDrawOk);  // the size is known: nothing is made
    EXPECT_FALSE(renderer.IsReady());
    EXPECT_EQ(renderer.DrawPlanes(nullptr, 0, nullptr, 0, nullptr, 0), vidolux::kDrawNotReady);
}

int HalfFill(char* buffer, int size, void* user) {
    auto* calls = static_cast<std::atomic<int>*>(user);
    const int call = ++*calls;
    // Two whole buffers first, so both hold data that is not silence; then halves.
    const int written = call <= 2 ? size : size / 2;
    std::memset(buffer, call, static_cast<size_t>(written));
    return written;
}

// The buffers a player refilled, in order.
class CRefillLog {
public:
    explicit CRefillLog(vidolux::CWavePlayer& player) {
        player.SetRefillObserver([this](int, const std::vector<BYTE>& buffer) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_refills.push_back(buffer);
        });
    }
    // Waits (at most 8 s) until n buffers were refilled; returns how many were.
    size_t Wait(size_t n) {
        testsupport::WaitUntil([&] { return Count() >= n; });
        return Count();
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_refills.size();
    }
    std::vector<std::vector<BYTE>> Refills() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_refills;
    }

private:
    std::mutex m_lock;
    std::vector<std::vector<BYTE>> m_refills;
};

TEST(VidoluxWave, RefillsKeepOldTailsForFourShortFillsThenSilence) {
    vidolux::CWavePlayer player;
    CRefillLog log(player);
    std::atomic<int> calls{0};
    player.SetWriteCallback(&calls, &HalfFill);

    EXPECT_FALSE(player.Play());  // no format: the device refuses
    EXPECT_EQ(player.GetState(), vidolux::CWavePlayer::State::Closed);

    const WAVEFORMATEX format{1, 1, 44100, 88200, 2, 16, 0};
    player.SetFormat(format, 1280);
    player.SetVolume(50);
    EXPECT_EQ(player.VolumeWord(), 0xFFFFFFFFu);  // not open: unchanged
    ASSERT_TRUE(player.Play());
    EXPECT_FALSE(player.Play());  // already playing
    player.SetVolume(50);
    EXPECT_EQ(player.VolumeWord(), 0x7FFF7FFFu);
    log.Wait(8);
    player.Stop();
    EXPECT_EQ(player.GetState(), vidolux::CWavePlayer::State::Closed);

    const auto refills = log.Refills();
    ASSERT_GE(refills.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const auto& buffer = refills[i];
        const BYTE call = static_cast<BYTE>(i + 1);
        EXPECT_EQ(buffer[0], call);
        const BYTE tail = buffer.back();
        if (i < 2) {
            EXPECT_EQ(tail, call);  // whole buffers
        } else if (i < 6) {
            EXPECT_EQ(tail, static_cast<BYTE>(i % 2 + 1)) << "short fill " << i - 1;  // that buffer's old tail
        } else {
            EXPECT_EQ(tail, 0) << "short fill " << i - 1;  // 16-bit silence
        }
    }
}

// A buffer nobody wrote is silence: zero samples for 16-bit PCM, the unsigned midpoint 128 for 8-bit. Any
// other byte is a DC offset that clicks when playing starts or pauses.
TEST(VidoluxWave, UnwrittenBuffersAreSilenceOfTheFormat) {
    struct Case {
        WORD bits;
        BYTE silence;
    };
    for (const Case& c : {Case{16, 0x00}, Case{8, 0x80}}) {
        SCOPED_TRACE(c.bits);
        vidolux::CWavePlayer player;
        CRefillLog log(player);
        const WORD align = static_cast<WORD>(c.bits / 8);
        const WAVEFORMATEX format{1, 1, 44100, 44100u * align, align, c.bits, 0};
        player.SetFormat(format, 640);
        ASSERT_TRUE(player.Play());  // no callback: every refill writes nothing
        log.Wait(3);
        player.SetPause(true);
        const size_t paused = log.Count();
        EXPECT_GE(log.Wait(paused + 2), paused + 2);
        player.Stop();
        const auto refills = log.Refills();
        for (const auto& buffer : refills) {
            EXPECT_EQ(std::count(buffer.begin(), buffer.end(), c.silence), static_cast<std::ptrdiff_t>(buffer.size()));
        }
    }
}

TEST(VidoluxWave, ExportsPauseAndStop) {
    void* wave = nullptr;
    ASSERT_EQ(VIDOLUX_WVOpenWave(&wave), 0);
    EXPECT_EQ(VIDOLUX_WVPlayWave(wave), 0);  // no format: still 0
    const WAVEFORMATEX format{1, 2, 8000, 32000, 4, 16, 0};
    ASSERT_EQ(VIDOLUX_WVSetWaveFormat(wave, &format, 1280), 0);
    ASSERT_EQ(VIDOLUX_WVPlayWave(wave), 0);
    EXPECT_EQ(VIDOLUX_WVPauseWave(wave, 1), 0);
    EXPECT_EQ(VIDOLUX_WVSetVolume(wave, 100), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(VIDOLUX_WVStopWave(wave), 0);
    EXPECT_EQ(VIDOLUX_WVCloseWave(wave), 0);
}

}  // namespace
