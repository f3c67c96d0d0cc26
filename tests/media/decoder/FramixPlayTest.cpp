// Pictures through framix and the real back-end: the quadrant clip is fed as a stream delivers it (head,
// key frame with its parameter sets, P frames) into play handles drawing on offscreen surfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "TestSurface.h"
#include "VideoFixture.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"
#include "WaitUntil.h"

namespace {

using testsupport::AccessUnit;
using testsupport::kQuadrantFrames;
using testsupport::kQuadrantHeight;
using testsupport::kQuadrantWidth;

// These kinds are the stream's own numbering. They go through Mapped() first, and only the result
// is handed to FRAMIX_InputFrameData or FRAMIX_WriteFrame.
constexpr int kStreamHead = 1;
constexpr int kStreamKey = kFrameTypeKey;
constexpr int kStreamOther = kFrameTypeOther;

// A file that cannot be opened gives an empty vector instead of an error, so callers check the
// size before they index into the result.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first: 60 01 00 00 (hex) gives 352. There is no bounds check, so the
// caller must make sure that at + 3 lies inside the vector. The top byte is widened to uint32_t
// before the shift, because a value of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Width and height from a JPEG's first start-of-frame marker.
bool JpegSize(const std::vector<uint8_t>& jpeg, int& width, int& height) {
    // The scan starts behind the two-byte start-of-image marker. The bound keeps i + 8, the
    // furthest byte read below, inside the data; input of eleven bytes or fewer never enters the
    // loop and gives false.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // After the marker come two bytes of segment length and one of sample precision, then
            // height before width, both high byte first. For 288 the bytes are 01 20 (hex): (1 <<
            // 8) | 0x20.
            height = (jpeg[i + 5] << 8) | jpeg[i + 6];
            width = (jpeg[i + 7] << 8) | jpeg[i + 8];
            return true;
        }
    }
    return false;
}

// The stream head of the back-end's layout: H.264 352 x 288 at 25 fps with G.711 A-law audio.
std::vector<uint8_t> StreamHead() {
    // Bytes not set below stay zero. The length of 40 matters to the record file test too, which
    // expects the first frame to lie behind this head.
    std::vector<uint8_t> head(40, 0);
    std::memcpy(head.data(), "KVSH", 4);
    head[4] = 1;
    // The codec byte: 1 here stands for H.264, and the H.265 test overwrites it with 2.
    head[6] = 1;
    // Sizes are stored low byte first: 352 is 0x160, so byte 8 becomes 0x60 and byte 9 becomes
    // 0x01.
    head[8] = kQuadrantWidth & 0xFF;
    head[9] = kQuadrantWidth >> 8;
    head[10] = kQuadrantHeight & 0xFF;
    head[11] = kQuadrantHeight >> 8;
    head[12] = 25;
    head[14] = 1;
    return head;
}

// What the display callback saw last, and how often it ran. The callback fills it while the test
// thread goes on, hence the lock. Its address is registered as the user pointer, so it has to live
// until the callback is removed or the handle is closed.
struct DisplayRecord {
    std::mutex lock;
    int calls = 0;
    HDC lastDc = nullptr;
    void* lastUser = nullptr;
    int picWidth = 0;
    int picHeight = 0;
    int drawWidth = 0;
    int drawHeight = 0;
};

// Expects the user pointer to be a DisplayRecord. All fields change under one lock, so a reader
// holding it sees the count and the values of the same call.
void OnDisplay(HDC dc, int picWidth, int picHeight, int drawWidth, int drawHeight, int, int, void* user) {
    auto* record = static_cast<DisplayRecord*>(user);
    std::lock_guard<std::mutex> guard(record->lock);
    ++record->calls;
    record->lastDc = dc;
    record->lastUser = user;
    record->picWidth = picWidth;
    record->picHeight = picHeight;
    record->drawWidth = drawWidth;
    record->drawHeight = drawHeight;
}

// googletest builds a new fixture for each test, so windows, access units and the temporary
// directory do not carry over. The time scale and the library's initialisation do, as they are set
// once for the suite.
class FramixPlay : public ::testing::Test {
protected:
    // Runs once, before the first test. The variable is set ahead of FRAMIX_Initialize so that it
    // is in place however early the back-end reads it; 0.05 is one twentieth.
    static void SetUpTestSuite() {
        // The back-end's waits (playback pacing, silent audio device) run twenty times faster.
        setenv("REELVORA_TIME_SCALE", "0.05", 1);
        ASSERT_NE(FRAMIX_Initialize(0), nullptr);
    }

    // A fatal failure here keeps the test body from running, so the tests may use m_units.front()
    // as a key frame without checking again. The count is checked before front() is touched.
    void SetUp() override {
        m_units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
        ASSERT_EQ(static_cast<int>(m_units.size()), kQuadrantFrames);
        ASSERT_TRUE(m_units.front().key);
    }

    // A play handle with a stream buffer of a preview cell's size, drawing into the window; nullptr on failure.
    static DecoderHandle* OpenOnWindow(HWND window) {
        DecoderHandle* play = nullptr;
        if (FRAMIX_OpenPlayHandle(nullptr, &play) != 0) return nullptr;
        // The window is set only if the stream opened. If either step fails the handle is closed
        // here, so a nullptr result leaves nothing to release; otherwise the caller owns the
        // handle and must close it. 1572864 bytes are 1.5 MiB.
        if (FRAMIX_OpenStream(play, 0, 0, 1572864, 0) != 0 || FRAMIX_SetPlayWnd(play, window) != 0) {
            FRAMIX_ClosePlayHandle(play);
            return nullptr;
        }
        return play;
    }

    // Turns a stream kind into the type number the input calls take. It returns a value, so it
    // cannot use the ASSERT macros: a failed mapping is reported, but the caller still goes on
    // with whatever is in type.
    static int Mapped(int streamType) {
        int type = 0;
        EXPECT_EQ(FRAMIX_GetFrmType(nullptr, streamType, &type), 0);
        return type;
    }

    // Head first, then every access unit with stamps stampStepMs apart.
    void Feed(DecoderHandle* play, int stampStepMs = 40, int firstStamp = 0) {
        // The head carries stamp 0 whatever firstStamp is, and it is sent again on every call, so
        // a second Feed on the same handle also covers a repeated head in mid-stream.
        const auto head = StreamHead();
        ASSERT_EQ(FRAMIX_InputFrameData(play, head.data(), static_cast<int>(head.size()), Mapped(kStreamHead), 0, 0),
                  0);
        for (size_t i = 0; i < m_units.size(); ++i) {
            const auto& unit = m_units[i];
            // Picture i gets firstStamp + i * stampStepMs. For a second pass the tests give
            // kQuadrantFrames * 40 as the first stamp, which follows on from the last stamp of the
            // first pass, (kQuadrantFrames - 1) * 40. An ASSERT here leaves only Feed, not the
            // test that called it.
            ASSERT_EQ(FRAMIX_InputFrameData(play, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                            Mapped(unit.key ? kStreamKey : kStreamOther),
                                            firstStamp + static_cast<int>(i) * stampStepMs, 0),
                      0);
        }
    }

    // Takes the expected colour as r, g, b while the surface returns the pixel as b, g, r, so the
    // indexes run backwards below. Callers sample the middle of a quadrant, away from the borders
    // where scaling mixes neighbouring colours.
    static void ExpectColour(const testsupport::TestSurface& surface, HWND window, int x, int y, int r, int g, int b) {
        uint8_t bgr[3] = {};
        ASSERT_TRUE(surface.PixelAt(window, x, y, bgr));
        constexpr int kTolerance = 40;  // encoder and conversion error on a flat colour
        EXPECT_NEAR(bgr[2], r, kTolerance) << x << "," << y;
        EXPECT_NEAR(bgr[1], g, kTolerance) << x << "," << y;
        EXPECT_NEAR(bgr[0], b, kTolerance) << x << "," << y;
    }

    void PresentEveryPicture(bool planes);

    // Play handles draw into this surface's windows, so a test closes its handles before the
    // fixture is destroyed.
    testsupport::TestSurface m_surface;
    std::vector<AccessUnit> m_units;
    testsupport::TempDir m_temp;
};

// On both kinds of surface: one that takes converted pictures, and one that takes planes (as the GPU one does).
TEST_F(FramixPlay, EveryPictureIsPresentedAtTheCellSizeWithItsDisplayCallback) {
    for (const bool planes : {false, true}) {
        SCOPED_TRACE(planes ? "planes" : "converted");
        PresentEveryPicture(planes);
    }
}

// Runs once per kind of surface with a window, handle and record of its own. A fatal failure
// leaves only this method, so the caller's loop still tries the other kind.
void FramixPlay::PresentEveryPicture(bool planes) {
    const HWND window = m_surface.AddWindow(176, 144, planes);  // a grid cell half the clip's size
    DecoderHandle* play = nullptr;
    // Opened under the handle from FRAMIX_GetDecHandle; the other tests pass nullptr there, and
    // both ways are expected to work.
    ASSERT_EQ(FRAMIX_OpenPlayHandle(FRAMIX_GetDecHandle(), &play), 0);
    ASSERT_EQ(FRAMIX_OpenStream(play, 0, 0, 1572864, 0), 0);
    ASSERT_EQ(FRAMIX_SetStreamMode(play, 2), 0);
    ASSERT_EQ(FRAMIX_SetPlayWnd(play, window), 0);
    DisplayRecord record;
    // The callback and the overlay texts are set before anything is fed, so that they apply from
    // the first picture and the counts below can be exact.
    ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, &record, &OnDisplay), 0);
    ASSERT_EQ(FRAMIX_ShowOSDText(play, 0, "CH1", 10, 40, 0, static_cast<int>(RGB(255, 255, 0))), 0);
    // The sixth argument chooses the edge y is counted from. With 1, y = 20 in a window 144 high
    // ends up at 144 - 20 = 124; the text above passes 0 and keeps its y of 40.
    ASSERT_EQ(FRAMIX_ShowOSDText(play, 1, "bottom", 10, 20, 1, 0), 0);

    Feed(play);
    ASSERT_TRUE(m_surface.WaitPresented(window, kQuadrantFrames));

    {
        std::lock_guard<std::mutex> guard(record.lock);
        // Checked without a further wait, so the callback for the last picture must have run by
        // the time the surface counts that picture as presented.
        EXPECT_EQ(record.calls, kQuadrantFrames);
        EXPECT_EQ(record.lastDc, m_surface.ContextOf(window));
        EXPECT_EQ(record.lastUser, &record);
        EXPECT_EQ(record.picWidth, kQuadrantWidth);
        EXPECT_EQ(record.picHeight, kQuadrantHeight);
        EXPECT_EQ(record.drawWidth, 176);
        EXPECT_EQ(record.drawHeight, 144);
    }
    EXPECT_EQ(m_surface.Presented(window), kQuadrantFrames);
    if (planes) {
        const platform::SurfacePlanes form = m_surface.LastPlanes(window);
        // Planes arrive in the clip's own size and the surface does the scaling; only the draw
        // size follows the window.
        EXPECT_EQ(form.width, kQuadrantWidth);
        EXPECT_EQ(form.height, kQuadrantHeight);
        EXPECT_EQ(form.drawWidth, 176);  // the overlay is in pixels of the window
        EXPECT_EQ(form.drawHeight, 144);
    }

    // The sample points are the middles of the four quadrants in a 176 x 144 window: x at 176 / 4
    // = 44 and 3 * 44 = 132, y at 144 / 4 = 36 and 3 * 36 = 108.
    ExpectColour(m_surface, window, 44, 36, 255, 0, 0);
    ExpectColour(m_surface, window, 132, 36, 0, 255, 0);
    ExpectColour(m_surface, window, 44, 108, 0, 0, 255);
    ExpectColour(m_surface, window, 132, 108, 255, 255, 255);

    const auto texts = m_surface.TextsOfLastFrame(window);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "CH1");
    EXPECT_EQ(texts[0].x, 10);
    EXPECT_EQ(texts[0].y, 40);
    EXPECT_EQ(texts[0].colour, RGB(255, 255, 0));
    EXPECT_EQ(texts[1].y, 144 - 20);  // counted from the bottom edge

    int stamp = 0;
    EXPECT_EQ(FRAMIX_GetPlayStamp(play, &stamp), 0);
    // Feed stamps from 0 in steps of 40, so the last picture shown carries (kQuadrantFrames - 1) *
    // 40.
    EXPECT_EQ(stamp, (kQuadrantFrames - 1) * 40);

    // The snapshots have the size of the decoded picture, not of the 176 x 144 window it is drawn
    // in.
    const std::string jpeg = m_temp.Path().string() + "/snap.jpg";
    ASSERT_EQ(FRAMIX_CaptureJPEG(play, jpeg.c_str()), 0);
    int width = 0, height = 0;
    ASSERT_TRUE(JpegSize(ReadFile(jpeg), width, height));
    EXPECT_EQ(width, kQuadrantWidth);
    EXPECT_EQ(height, kQuadrantHeight);

    const std::string bmp = m_temp.Path().string() + "/snap.bmp";
    ASSERT_EQ(FRAMIX_CaptureBMP(play, bmp.c_str()), 0);
    const auto bmpBytes = ReadFile(bmp);
    // A BMP starts with a 14-byte file header and a 40-byte info header, 54 bytes together. Width
    // is at offset 18 and height at 22, so this check also covers the two reads below.
    ASSERT_GE(bmpBytes.size(), 54u);
    EXPECT_EQ(Le32(bmpBytes, 18), static_cast<uint32_t>(kQuadrantWidth));
    EXPECT_EQ(Le32(bmpBytes, 22), static_cast<uint32_t>(kQuadrantHeight));

    EXPECT_EQ(FRAMIX_FlashWnd(play), 0);
    EXPECT_EQ(m_surface.Repaints(window), 1);

    // Once the callback is removed it runs no more, while pictures are still shown.
    ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, nullptr, nullptr), 0);
    Feed(play, 40, kQuadrantFrames * 40);
    // The surface counts pictures over the window's whole life, so the second pass is complete at
    // twice the clip's length.
    ASSERT_TRUE(m_surface.WaitPresented(window, 2 * kQuadrantFrames));
    {
        std::lock_guard<std::mutex> guard(record.lock);
        // Still the count of the first pass, although as many pictures again have been shown
        // since.
        EXPECT_EQ(record.calls, kQuadrantFrames);
    }
    // Closed before record goes out of scope.
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

// One play handle decoding once for three cells: its own window and two views, each with its own display
// callback; a hidden view gets nothing, and a removed one is called no more.
TEST_F(FramixPlay, ViewsShowTheOneDecodedStreamWithTheirOwnCallbacks) {
    const HWND own = m_surface.AddWindow(176, 144);
    const HWND large = m_surface.AddWindow(352, 288);
    const HWND hidden = m_surface.AddWindow(88, 72);
    // Hidden before the view is added and before anything is fed, so that not even a first picture
    // can reach it.
    m_surface.SetHidden(hidden, true);
    DecoderHandle* play = OpenOnWindow(own);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(FRAMIX_SetStreamMode(play, 2), 0);
    DisplayRecord ownRecord, largeRecord, hiddenRecord;
    ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, &ownRecord, &OnDisplay), 0);
    // Both views are added before the feed; one added later would miss pictures, and the exact
    // counts below would not hold.
    ASSERT_EQ(FRAMIX_AddPlayView(play, large, &largeRecord, &OnDisplay), 0);
    ASSERT_EQ(FRAMIX_AddPlayView(play, hidden, &hiddenRecord, &OnDisplay), 0);
    // A view without a window is refused with 1 and leaves the other views as they are.
    EXPECT_EQ(FRAMIX_AddPlayView(play, nullptr, &hiddenRecord, &OnDisplay), 1);

    Feed(play);
    // Each window has its own count, so reaching the end on one says nothing about the other, and
    // both are waited for.
    ASSERT_TRUE(m_surface.WaitPresented(own, kQuadrantFrames));
    ASSERT_TRUE(m_surface.WaitPresented(large, kQuadrantFrames));
    // There is no event to wait for when nothing is to happen, so this is checked once the visible
    // windows have had the whole clip.
    EXPECT_EQ(m_surface.Presented(hidden), 0);
    {
        std::lock_guard<std::mutex> guard(largeRecord.lock);
        EXPECT_EQ(largeRecord.calls, kQuadrantFrames);
        EXPECT_EQ(largeRecord.lastUser, &largeRecord);
        EXPECT_EQ(largeRecord.drawWidth, 352);
    }
    EXPECT_EQ(hiddenRecord.calls, 0);
    // The same quadrant middles as above, here at the clip's full size: 352 / 4 = 88 and 288 / 4 =
    // 72 for the red one, three times that for the white one.
    ExpectColour(m_surface, large, 88, 72, 255, 0, 0);
    ExpectColour(m_surface, large, 264, 216, 255, 255, 255);

    EXPECT_EQ(FRAMIX_RemovePlayView(play, large), 0);
    // The view is gone by now, so removing it a second time gives 1.
    EXPECT_EQ(FRAMIX_RemovePlayView(play, large), 1);
    Feed(play, 40, kQuadrantFrames * 40);
    ASSERT_TRUE(m_surface.WaitPresented(own, 2 * kQuadrantFrames));
    // The own window has had the second pass, which makes this the moment to see that the removed
    // view got none of it.
    EXPECT_EQ(m_surface.Presented(large), kQuadrantFrames);
    {
        std::lock_guard<std::mutex> guard(largeRecord.lock);
        EXPECT_EQ(largeRecord.calls, kQuadrantFrames);
    }
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

// Shared between the test and SlowDisplay, which is registered with a null user pointer and so has
// no record to write to. They are atomic because the callback runs while the test thread waits and
// closes.
std::atomic<int> g_slowBegun{0};
std::atomic<int> g_slowCalls{0};
std::atomic<bool> g_closeAsked{false};
// The second picture's callback stays until the test asks for the close, and a moment more, so that the close
// finds it in progress. A later one means the close had not taken effect yet: it stays a second, so that the
// pictures still queued cannot all pass before it does, however late the closing thread runs.
void SlowDisplay(HDC, int, int, int, int, int, int, void*) {
    // The value of this increment is the call's own number: 1 passes straight through, 2 is the
    // one held for the close, and 3 or more take the long sleep.
    const int begun = ++g_slowBegun;
    if (begun >= 2) {
        testsupport::WaitUntil([] { return g_closeAsked.load(); }, std::chrono::seconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(begun == 2 ? 10 : 1000));
    }
    // Counted last, so g_slowCalls equals g_slowBegun only while no callback is in progress.
    ++g_slowCalls;
}

TEST_F(FramixPlay, NoCallbackRunsAfterCloseReturns) {
    const HWND window = m_surface.AddWindow(88, 72);
    DecoderHandle* play = OpenOnWindow(window);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, nullptr, &SlowDisplay), 0);
    Feed(play);
    testsupport::WaitUntil([] { return g_slowBegun >= 2; }, std::chrono::seconds(20));
    // Set before the close. The close waits for the callback in progress, and that callback waits
    // for this flag; the other way round both would stand still until the 20-second limit ran out.
    g_closeAsked = true;
    ASSERT_GE(g_slowBegun, 2);
    ASSERT_EQ(FRAMIX_ClosePlayHandle(play), 0);  // waits for the callback in progress
    const int calls = g_slowCalls;
    EXPECT_EQ(calls, g_slowBegun) << "every callback begun has ended";
    // Fewer callbacks than pictures shows that the close dropped what was still queued and did not
    // play it to the end.
    EXPECT_LT(calls, kQuadrantFrames);
    // A late callback would need time to show up, so the count is compared again after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_slowCalls, calls);
}

TEST_F(FramixPlay, FullStreamBufferGivesMinusSevenUntilReset) {
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    // A small buffer, so that repeating the clip fills it after a limited number of inputs.
    ASSERT_EQ(FRAMIX_OpenStream(play, 0, 0, 64 * 1024, 0), 0);
    ASSERT_EQ(FRAMIX_Pause(play, 1), 0);  // nothing consumes the buffer

    int result = 0;
    int inputs = 0;
    // The counter also steps after the call that was refused. If the tenth call (inputs = 9) is
    // refused, the loop ends with inputs = 10 and nine pictures held, hence inputs - 1 below. The
    // limit of 100000 ends the loop if the buffer never reports that it is full.
    for (; inputs < 100000 && result == 0; ++inputs) {
        const auto& unit = m_units[static_cast<size_t>(inputs) % m_units.size()];
        result = FRAMIX_InputFrameData(play, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                       Mapped(unit.key ? kStreamKey : kStreamOther), inputs * 40, 0);
    }
    EXPECT_EQ(result, -7);
    int remain = -1;
    ASSERT_EQ(FRAMIX_GetSourceBufferRemain(play, &remain), 0);
    // A picture is refused when it no longer fits, so some room may be left; it has to be less
    // than a quarter of the buffer.
    EXPECT_LT(remain, 16 * 1024);
    int frames = 0;
    ASSERT_EQ(FRAMIX_GetVideoFrameNum(play, &frames), 0);
    EXPECT_EQ(frames, inputs - 1);

    ASSERT_EQ(FRAMIX_ResetStream(play), 0);
    ASSERT_EQ(FRAMIX_GetSourceBufferRemain(play, &remain), 0);
    // The reset gives back the whole buffer, and the handle, though still paused, takes input
    // again without being reopened.
    EXPECT_EQ(remain, 64 * 1024);
    const auto& key = m_units.front();
    EXPECT_EQ(
        FRAMIX_InputFrameData(play, key.bytes.data(), static_cast<int>(key.bytes.size()), Mapped(kStreamKey), 0, 0), 0);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

TEST_F(FramixPlay, LiveLatencyWindowSkipsPicturesBehindTheMaximum) {
    const HWND window = m_surface.AddWindow(88, 72);
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    ASSERT_EQ(FRAMIX_OpenStream(play, 0, 0, 1572864, 0), 0);
    ASSERT_EQ(FRAMIX_SetStreamMode(play, 2), 0);
    // The minimum is 1000 ms and the maximum 2000 ms behind the newest picture.
    ASSERT_EQ(FRAMIX_SetDelayTime(play, 1000, 2000), 0);
    ASSERT_EQ(FRAMIX_SetPlayWnd(play, window), 0);
    // Paused while feeding, so that the whole clip is waiting and its newest stamp is known before
    // playback looks at the first picture. Otherwise the number shown would depend on how fast the
    // feed runs.
    ASSERT_EQ(FRAMIX_Pause(play, 1), 0);
    Feed(play, 100);  // 7.4 s of pictures waiting, one key frame
    ASSERT_EQ(FRAMIX_Pause(play, 0), 0);

    // Pictures more than the minimum behind the newest are decoded but not shown.
    const int expectedShown = 1000 / 100 + 1;
    ASSERT_TRUE(m_surface.WaitPresented(window, expectedShown));
    testsupport::WaitUntil([&] {
        // Starts at -1 so that a failed call is not taken for an empty queue.
        int frames = -1;
        FRAMIX_GetVideoFrameNum(play, &frames);
        return frames == 0;
    });
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
    // Read after the queue has emptied and the handle is closed, so the count is final and a
    // picture too many would be seen.
    EXPECT_EQ(m_surface.Presented(window), expectedShown);
}

TEST_F(FramixPlay, KeyFrameToBmpWritesThePictureSize) {
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    const std::string path = m_temp.Path().string() + "/iframe.bmp";
    const auto& key = m_units.front();
    // Works on a handle with no stream and no window: the key frame brings its own parameter sets,
    // so it can be decoded alone.
    ASSERT_EQ(FRAMIX_IFrameToBMP(play, key.bytes.data(), static_cast<int>(key.bytes.size()), path.c_str()), 0);
    const auto bmp = ReadFile(path);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Le32(bmp, 18), static_cast<uint32_t>(kQuadrantWidth));
    EXPECT_EQ(Le32(bmp, 22), static_cast<uint32_t>(kQuadrantHeight));
    // BMP rows are padded to a multiple of four bytes. A row here is 352 * 3 = 1056 bytes, which
    // already is one, so no padding is added: 54 + 1056 * 288 = 304182.
    EXPECT_EQ(bmp.size(), 54u + kQuadrantWidth * 3u * kQuadrantHeight);
    // Top-left is red: the first stored row is the bottom one, so read the last row.
    const size_t topLeft = 54 + static_cast<size_t>(kQuadrantHeight - 1) * kQuadrantWidth * 3;
    // Pixels are stored blue, green, red, so offset 2 is the red byte and offset 1 the green.
    EXPECT_GT(bmp[topLeft + 2], 200);
    EXPECT_LT(bmp[topLeft + 1], 60);

    // It begins like a key frame, with a start code, but has no parameter sets or usable picture
    // data. The call must report 1, and the handle can still be closed normally afterwards.
    const uint8_t garbage[64] = {0, 0, 0, 1, 0x65, 1, 2, 3};
    const std::string bad = m_temp.Path().string() + "/bad.bmp";
    EXPECT_EQ(FRAMIX_IFrameToBMP(play, garbage, sizeof garbage, bad.c_str()), 1);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

TEST_F(FramixPlay, H265StreamSaidByTheHeadIsDecoded) {
    // This test brings its own clip; the H.264 units loaded by SetUp are not used.
    const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h265"), true);
    ASSERT_EQ(static_cast<int>(units.size()), testsupport::kQuadrantHevcFrames);
    ASSERT_TRUE(units.front().key);
    const HWND window = m_surface.AddWindow(kQuadrantWidth, kQuadrantHeight);
    DecoderHandle* play = OpenOnWindow(window);
    ASSERT_NE(play, nullptr);
    auto head = StreamHead();
    // Only this byte differs from the H.264 head. The frame types passed below are the same for
    // both codecs, so the head has to go in first for the pictures to be decoded as H.265.
    head[6] = 2;  // H.265
    ASSERT_EQ(FRAMIX_InputFrameData(play, head.data(), static_cast<int>(head.size()), Mapped(kStreamHead), 0, 0), 0);
    for (size_t i = 0; i < units.size(); ++i) {
        ASSERT_EQ(FRAMIX_InputFrameData(play, units[i].bytes.data(), static_cast<int>(units[i].bytes.size()),
                                        Mapped(units[i].key ? kStreamKey : kStreamOther), static_cast<int>(i) * 40, 0),
                  0);
    }
    ASSERT_TRUE(m_surface.WaitPresented(window, testsupport::kQuadrantHevcFrames));
    ExpectColour(m_surface, window, 88, 72, 255, 0, 0);
    ExpectColour(m_surface, window, 264, 216, 255, 255, 255);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

TEST_F(FramixPlay, RawElementaryStreamIsCutIntoPictures) {
    // Read as plain bytes and not as access units, because here the library has to find the
    // picture borders itself. No head, frame type or stamp is given.
    const auto clip = ReadFile(testsupport::VideoFixturePath("quadrants_cif.h264"));
    ASSERT_FALSE(clip.empty());
    const HWND window = m_surface.AddWindow(88, 72);
    DecoderHandle* play = OpenOnWindow(window);
    ASSERT_NE(play, nullptr);
    // Pieces that do not follow frame borders.
    for (size_t at = 0; at < clip.size(); at += 333) {
        // The last piece is whatever remains: a clip of 1000 bytes would go in as 333, 333, 333
        // and 1.
        const int length = static_cast<int>(std::min<size_t>(333, clip.size() - at));
        ASSERT_EQ(FRAMIX_InputStreamData(play, clip.data() + at, length), 0);
    }
    // The parser holds the last picture until more data would end it.
    ASSERT_TRUE(m_surface.WaitPresented(window, kQuadrantFrames - 1));
    // The middle of the bottom right quadrant in an 88 x 72 window: 3 * 22 = 66 and 3 * 18 = 54.
    ExpectColour(m_surface, window, 66, 54, 255, 255, 255);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

// Results of the decode and user data callbacks. Atomics are enough here: each callback writes its
// length before it raises its count, so a test that has seen the count can read the length.
struct CallbackRecord {
    std::atomic<int> decoded{0};
    std::atomic<int> decodedLength{0};
    std::atomic<int> userData{0};
    std::atomic<int> userDataLength{0};
};
void OnDecoded(const BYTE*, int length, int width, int height, int, int, void* user) {
    auto* record = static_cast<CallbackRecord*>(user);
    // The length is kept only for a picture of the clip's size, so a test that compares
    // decodedLength checks the dimensions as well.
    if (width == kQuadrantWidth && height == kQuadrantHeight) record->decodedLength = length;
    ++record->decoded;
}
void OnUserData(const void*, int length, int, int, void* user) {
    auto* record = static_cast<CallbackRecord*>(user);
    // Stored ahead of the count on purpose, since the test waits for the count and then reads the
    // length.
    record->userDataLength = length;
    ++record->userData;
}

TEST_F(FramixPlay, StepKeyFramesOnlySearchAndCallbacks) {
    const HWND window = m_surface.AddWindow(88, 72);
    DecoderHandle* play = OpenOnWindow(window);
    ASSERT_NE(play, nullptr);
    CallbackRecord record;
    ASSERT_EQ(FRAMIX_SetDecCallBack(play, &record, &OnDecoded), 0);
    ASSERT_EQ(FRAMIX_SetUsrDataBack(play, &record, &OnUserData), 0);
    ASSERT_EQ(FRAMIX_PlaySound(play), 0);
    ASSERT_EQ(FRAMIX_SetVolume(play, 50), 0);
    // The highest volume taken is below 101; the call is refused with 1.
    EXPECT_EQ(FRAMIX_SetVolume(play, 101), 1);
    // Paused before feeding, so that the whole clip stays queued for the search and pictures leave
    // it only one step at a time.
    ASSERT_EQ(FRAMIX_Pause(play, 1), 0);
    Feed(play);
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Stamped and queued behind the video, so it is reached only after the pictures ahead of it
    // have been dealt with.
    ASSERT_EQ(FRAMIX_InputFrameData(play, data, sizeof data, Mapped(kFrameTypeData), 3000, 0), 0);
    const std::vector<uint8_t> alaw(320, 0xD5);  // A-law silence
    ASSERT_EQ(FRAMIX_InputFrameData(play, alaw.data(), static_cast<int>(alaw.size()), Mapped(kFrameTypeAudio), 3000, 0),
              0);

    FRAMIX_SearchResult found{};
    ASSERT_EQ(FRAMIX_SearchFrame(play, 400, 0, 0, &found), 0);
    // Pictures are 40 ms apart from stamp 0, so stamp 400 belongs to index 400 / 40 = 10. A stamp
    // beyond the end of the clip is not found and gives 1.
    EXPECT_EQ(found.nFrameIndex, 10);
    EXPECT_EQ(found.nStampLow, 400);
    EXPECT_EQ(FRAMIX_SearchFrame(play, 99999, 0, 0, &found), 1);

    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(FRAMIX_OneByOne(play), 0);
        // The count is waited for after each step, so every step is seen to show a picture before
        // the next is asked for.
        ASSERT_TRUE(m_surface.WaitPresented(window, step));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_surface.Presented(window), 3);  // paused between steps

    // Key frames only: the rest of the clip has none, so nothing more is shown; the data frame still
    // reaches its callback.
    ASSERT_EQ(FRAMIX_SetPlayIFrame(play, 1), 0);
    ASSERT_EQ(FRAMIX_Pause(play, 0), 0);
    testsupport::WaitUntil([&] {
        int frames = -1;
        FRAMIX_GetVideoFrameNum(play, &frames);
        // Both conditions are needed: the number of video frames can reach zero before the data
        // frame behind them has been handed to its callback.
        return frames == 0 && record.userData != 0;
    });
    EXPECT_EQ(record.userData, 1);
    EXPECT_EQ(record.userDataLength, static_cast<int>(sizeof data));
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
    EXPECT_EQ(m_surface.Presented(window), 3);
    // Only the three stepped pictures were decoded. In key-frame mode the P frames are dropped
    // without decoding, unlike the latency test, where skipped pictures still pass through the
    // decoder.
    EXPECT_EQ(record.decoded, 3);
    // Planar 4:2:0 has a full-size luma plane and two chroma planes of a quarter each, one and a
    // half bytes per pixel: 352 * 288 * 3 / 2 = 152064.
    EXPECT_EQ(record.decodedLength, kQuadrantWidth * kQuadrantHeight * 3 / 2);
}

// The colour values change the picture alike on both kinds of surface: converted by swscale, or handed over
// as planes with the adjustments for the GPU to apply.
TEST_F(FramixPlay, ColourParamsChangeThePictureOnBothKindsOfSurface) {
    struct Case {
        int brightness, contrast, saturation;
    };
    // The third case of a kind matters less than the spread: each value is moved both up and down,
    // and the case with saturation 0 also has to come out grey.
    const Case cases[] = {{128, 128, 128}, {128, 128, 0}, {170, 100, 190}, {90, 200, 60}};
    const auto& key = m_units.front();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.brightness << "/" << c.contrast << "/" << c.saturation);
        HWND windows[2] = {};
        DecoderHandle* plays[2] = {};
        for (int kind = 0; kind < 2; ++kind) {
            // Index 0 is the surface that takes converted pictures, index 1 the one that takes
            // planes; the pixel comparison below relies on this order.
            windows[kind] = m_surface.AddWindow(88, 72, kind == 1);
            plays[kind] = OpenOnWindow(windows[kind]);
            ASSERT_NE(plays[kind], nullptr);
            // Set before the key frame goes in, because only one picture is shown and it must
            // already carry the adjustments.
            ASSERT_EQ(FRAMIX_SetColorParams(plays[kind], c.brightness, c.contrast, c.saturation, 128, 0), 0);
            ASSERT_EQ(FRAMIX_InputFrameData(plays[kind], key.bytes.data(), static_cast<int>(key.bytes.size()),
                                            Mapped(kStreamKey), 0, 0),
                      0);
            ASSERT_TRUE(m_surface.WaitPresented(windows[kind], 1));
        }
        for (const auto& [x, y] : {std::pair{22, 18}, {66, 18}, {22, 54}, {66, 54}}) {
            uint8_t converted[3] = {}, planes[3] = {};
            ASSERT_TRUE(m_surface.PixelAt(windows[0], x, y, converted));
            ASSERT_TRUE(m_surface.PixelAt(windows[1], x, y, planes));
            // The two surfaces are compared with each other and not with a fixed colour, so the
            // tolerance can be much tighter than in ExpectColour.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(converted[i], planes[i], 6) << x << "," << y << " byte " << i;
            if (c.saturation == 0) {  // grey
                // Grey means equal blue, green and red. Neighbouring bytes are compared, with some
                // room for rounding in the conversion.
                EXPECT_NEAR(converted[2], converted[1], 12);
                EXPECT_NEAR(converted[1], converted[0], 12);
            }
        }
        for (DecoderHandle* play : plays) EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
    }
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    EXPECT_EQ(FRAMIX_SetColorParams(play, 128, 128, 300, 128, 0), 1);  // out of range
    ASSERT_EQ(FRAMIX_SetColorParams(play, 128, 140, 0, 128, 0), 0);
    // The saturation starts at -1 because the value expected back is 0; starting at 0, the check
    // would pass even if the call wrote nothing.
    int b = 0, c = 0, sat = -1, h = 0;
    ASSERT_EQ(FRAMIX_GetColorParams(play, &b, &c, &sat, &h), 0);
    EXPECT_EQ(b, 128);
    EXPECT_EQ(c, 140);
    EXPECT_EQ(sat, 0);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

// A hidden window gets nothing (nothing is converted or copied for it) while the pictures are still decoded;
// once shown again it gets the next ones.
TEST_F(FramixPlay, HiddenWindowGetsNoPictures) {
    for (const bool planes : {false, true}) {
        SCOPED_TRACE(planes ? "planes" : "converted");
        const HWND window = m_surface.AddWindow(88, 72, planes);
        m_surface.SetHidden(window, true);
        DecoderHandle* play = OpenOnWindow(window);
        ASSERT_NE(play, nullptr);
        CallbackRecord record;
        ASSERT_EQ(FRAMIX_SetDecCallBack(play, &record, &OnDecoded), 0);
        DisplayRecord shown;
        ASSERT_EQ(FRAMIX_SetDisplayCallBack(play, &shown, &OnDisplay), 0);
        Feed(play);
        // The decode callback is the only sign of progress, since a hidden window's count does not
        // move.
        testsupport::WaitUntil([&] { return record.decoded >= kQuadrantFrames; });
        ASSERT_EQ(record.decoded, kQuadrantFrames);
        EXPECT_EQ(m_surface.Presented(window), 0);
        {
            std::lock_guard<std::mutex> guard(shown.lock);
            EXPECT_EQ(shown.calls, 0);
        }
        m_surface.SetHidden(window, false);
        Feed(play, 40, kQuadrantFrames * 40);
        // The first pass added nothing to this window's count, so a single clip length is the
        // whole of the second pass.
        EXPECT_TRUE(m_surface.WaitPresented(window, kQuadrantFrames));
        EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
    }
}

// Counts the calls instead of setting a flag, so that an end reported twice would be noticed.
struct EndRecord {
    std::atomic<int> ended{0};
};
void OnEnd(void* user) {
    static_cast<EndRecord*>(user)->ended++;
}

TEST_F(FramixPlay, RecordFileWrittenReadAndPlayedBack) {
    const std::string path = m_temp.Path().string() + "/clip.kvid";
    DecoderHandle* writer = nullptr;
    ASSERT_EQ(FRAMIX_OpenWriter(nullptr, &writer, path.c_str()), 0);
    const auto head = StreamHead();
    ASSERT_EQ(FRAMIX_SetFileHead(writer, head.data(), static_cast<int>(head.size())), 0);
    const int begin = 1421971509;  // 2015-01-23 00:05:09 UTC
    for (size_t i = 0; i < m_units.size(); ++i) {
        const auto& unit = m_units[i];
        ASSERT_EQ(FRAMIX_WriteFrame(writer, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                    Mapped(unit.key ? kStreamKey : kStreamOther), static_cast<int>(i) * 40, 0, 2,
                                    begin + static_cast<int>(i) / 25),
                  0);
    }
    // Closed before the file is opened for reading, so that the reader finds it complete.
    ASSERT_EQ(FRAMIX_CloseWriter(writer), 0);

    DecoderHandle* reader = nullptr;
    ASSERT_EQ(FRAMIX_OpenReader(nullptr, &reader, path.c_str()), 0);
    RecFileInfo info{};
    // A marker value, set so that the check below can tell whether the call writes to this field.
    info.nAlarm = 9;
    ASSERT_EQ(FRAMIX_ReadFileInfo(reader, &info), 0);
    EXPECT_EQ(info.nChannel, 2);
    // The channel comes from the 2 passed with every written frame, and nLastValue holds the
    // number of frames written.
    EXPECT_EQ(info.nLastValue, kQuadrantFrames);
    EXPECT_EQ(info.nAlarm, 9);  // left as it was
    EXPECT_EQ(info.stBegin.wYear, 2015);
    int offset = 0;
    EXPECT_EQ(FRAMIX_ReadTimeOffset(reader, 0, &offset), 0);
    // Second 0 begins at the first frame, at byte 104; the 40 is the length of the stream head
    // written above.
    EXPECT_EQ(offset, 64 + 40);
    // The clip lasts only a few seconds, so there is no entry for second 60.
    EXPECT_EQ(FRAMIX_ReadTimeOffset(reader, 60, &offset), 1);
    ASSERT_EQ(FRAMIX_CloseReader(reader), 0);

    const HWND window = m_surface.AddWindow(88, 72);
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    ASSERT_EQ(FRAMIX_SetPlayWnd(play, window), 0);
    EndRecord end;
    // Registered before the file is opened and played, so the end cannot pass unnoticed.
    ASSERT_EQ(FRAMIX_SetEndCallBack(play, &end, &OnEnd), 0);
    ASSERT_EQ(FRAMIX_OpenFile(play, path.c_str(), 0), 0);
    ASSERT_EQ(FRAMIX_GetFileInfo(play, &info), 0);
    EXPECT_EQ(info.nLastValue, kQuadrantFrames);
    ASSERT_EQ(FRAMIX_SetPlayRate(play, 2), 0);
    ASSERT_EQ(FRAMIX_Play(play), 0);
    // At double rate every picture is still shown; none is left out to keep up.
    ASSERT_TRUE(m_surface.WaitPresented(window, kQuadrantFrames));
    // Waited for separately, because the end may be reported a moment after the last picture has
    // been presented.
    testsupport::WaitUntil([&] { return end.ended != 0; });
    EXPECT_EQ(end.ended, 1);
    int seconds = -1;
    EXPECT_EQ(FRAMIX_GetPlayTime(play, &seconds), 0);
    // Whole seconds, cut off and not rounded, for the last picture at 25 fps.
    EXPECT_EQ(seconds, (kQuadrantFrames - 1) / 25);
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

// Counts blocks and bytes apart, so that the test can check that every block had the same size.
struct CaptureRecord {
    std::atomic<int> blocks{0};
    std::atomic<int> bytes{0};
};
void OnCapture(const void*, int length, void* user) {
    auto* record = static_cast<CaptureRecord*>(user);
    // Raised before the block count, so a block that has been counted already has its bytes
    // included.
    record->bytes += length;
    record->blocks++;
}

TEST_F(FramixPlay, AudioCaptureEncodeAndPlayWithTheSilentDevice) {
    CaptureRecord record;
    DecoderHandle* capture = nullptr;
    ASSERT_EQ(FRAMIX_OpenAudioCapture(nullptr, &capture, &record, &OnCapture), 0);
    testsupport::WaitUntil([&] { return record.blocks >= 3; });
    ASSERT_EQ(FRAMIX_CloseAudioCapture(capture), 0);
    // Taken after the close has returned, when no callback is in progress, so that blocks and
    // bytes belong together.
    const int blocks = record.blocks;
    EXPECT_GE(blocks, 3);
    // Each block is 640 bytes, the same amount the encoder below takes as one frame: 320 samples
    // of 16 bits.
    EXPECT_EQ(record.bytes, blocks * 640);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(record.blocks, blocks);  // nothing after the close returned

    DecoderHandle* encoder = nullptr;
    ASSERT_EQ(FRAMIX_OpenAudioEncoder(nullptr, &encoder, 1), 0);
    uint8_t head[64] = {};
    int headLength = 0;
    ASSERT_EQ(FRAMIX_AudioEncoderHead(encoder, head, &headLength), 0);
    ASSERT_EQ(headLength, 16);
    EXPECT_EQ(std::memcmp(head, "KVAH", 4), 0);
    std::vector<int16_t> pcm(320);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(8000 * std::sin(i * 0.2));
    uint8_t out[2048];
    // On the way in this is the room in the buffer, on the way out the number of bytes written.
    int outLength = sizeof out;
    ASSERT_EQ(FRAMIX_AudioEncoderFrame(encoder, pcm.data(), 640, out, &outLength), 0);
    // 640 bytes of 16-bit samples become 320, one byte per sample.
    EXPECT_EQ(outLength, 320);
    // Less than the 320 bytes a frame needs, so the call has to refuse it and not write past the
    // given room.
    int small = 10;
    EXPECT_EQ(FRAMIX_AudioEncoderFrame(encoder, pcm.data(), 640, out, &small), 1);  // does not fit
    ASSERT_EQ(FRAMIX_CloseAudioEncoder(encoder), 0);

    DecoderHandle* player = nullptr;
    ASSERT_EQ(FRAMIX_OpenAudioPlayer(nullptr, &player), 0);
    // The head from the encoder goes in before any sound, as it describes the data that follows.
    ASSERT_EQ(FRAMIX_InputAudioHead(player, head, headLength), 0);
    // Encoded sound in place of a head is refused; the player stays usable, as the calls after
    // this one show.
    EXPECT_EQ(FRAMIX_InputAudioHead(player, out, 8), 1);  // not a head
    ASSERT_EQ(FRAMIX_PlayAudioSound(player, 1), 0);
    ASSERT_EQ(FRAMIX_SetAudioVolume(player, 50), 0);
    EXPECT_EQ(FRAMIX_InputAudioData(player, out, outLength, 0, 0), 0);
    EXPECT_EQ(FRAMIX_ResetAudioPlayer(player), 0);
    EXPECT_EQ(FRAMIX_CloseAudioPlayer(player), 0);
}

}  // namespace
