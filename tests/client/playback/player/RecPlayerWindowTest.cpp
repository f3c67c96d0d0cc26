/*
 * Builds a record file from a short H.264 fixture and takes the player window through its whole
 * life with it: open, play, pause, seek, end. The same window is then given a file that is no
 * recording. Expected status texts come from the language table, which is loaded before the test,
 * and the pacing variable is set before the library is initialised.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "PlaybackTestSupport.h"
#include "VideoFixture.h"
#include "foundation/Language.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"
#include "platform/ui/VideoSurface.h"
#include "playback/player/RecPlayerWindow.h"

namespace {

using playbacktest::PumpUntil;
using playbacktest::ShowsFixture;

// By these figures one pass is 75 frames of 40 ms; the fourth starts at frame 225, or 9000 ms,
// which is the 9 seconds expected as the duration.
constexpr int kRepeats = 4;  // 12 seconds, a key frame every 3

// Translates a stream frame type into the library's own number, without an open decoder; the
// result stays 0 if the lookup writes nothing.
int Mapped(int streamType) {
    int type = 0;
    FRAMIX_GetFrmType(nullptr, streamType, &type);
    return type;
}

// The quadrant fixture as a record file of the local recorder's kind.
bool WriteRecordFile(const std::string& path) {
    const auto units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
    DecoderHandle* writer = nullptr;
    // With no units the condition stops before the writer is opened, so the early return leaves
    // nothing to close.
    if (units.empty() || FRAMIX_OpenWriter(nullptr, &writer, path.c_str()) != 0) return false;
    std::vector<uint8_t> head(40, 0);
    std::memcpy(head.data(), "KVSH", 4);
    head[4] = 1;
    head[6] = 1;
    // Width and height are stored low byte first: a width of 352 would become 0x60, 0x01.
    head[8] = testsupport::kQuadrantWidth & 0xFF;
    head[9] = testsupport::kQuadrantWidth >> 8;
    head[10] = testsupport::kQuadrantHeight & 0xFF;
    head[11] = testsupport::kQuadrantHeight >> 8;
    head[12] = 25;
    head[14] = 1;
    bool ok = FRAMIX_SetFileHead(writer, head.data(), static_cast<int>(head.size())) == 0;
    const int begin = 1421971509;
    // Runs on across the repeats so that time never jumps back: the first frame of the second pass
    // gets 3000 ms and begin + 3.
    int n = 0;
    for (int r = 0; r < kRepeats; ++r) {
        for (const auto& unit : units) {
            // After a failure the remaining writes are skipped, but the loops run out and the
            // writer is still closed.
            ok = ok && FRAMIX_WriteFrame(writer, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                         Mapped(unit.key ? kFrameTypeKey : kFrameTypeOther), n * 40, 0, 0,
                                         begin + n / 25) == 0;
            ++n;
        }
    }
    // The close comes first in the condition so that it happens even when a write has failed.
    return FRAMIX_CloseWriter(writer) == 0 && ok;
}

class RecPlayerWindowTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. At a scale of 0.05 the 12-second clip plays in
    // about 0.6 seconds.
    static void SetUpTestSuite() {
        // The back-end's playback pacing runs twenty times faster.
        setenv("REELVORA_TIME_SCALE", "0.05", 1);
        ASSERT_NE(FRAMIX_Initialize(0), nullptr);
    }
    void SetUp() override {
        CLanguage::GetInstance()->SetLangFile(QStringLiteral(ORVANE_SOURCE_DIR "/data/Language/english"));
    }
    QTemporaryDir m_dir;
};

// Our player opens a record file, shows the fixture's pixels, pauses, seeks and plays out to the end; a file it
// cannot read is said so.
TEST_F(RecPlayerWindowTest, OpensPlaysPausesSeeksAndEnds) {
    const QString path = m_dir.filePath("clip.kvid");
    ASSERT_TRUE(WriteRecordFile(path.toStdString()));
    CRecPlayerWindow window;
    window.show();
    ASSERT_TRUE(window.Open(path));
    EXPECT_TRUE(window.IsPlaying());
    EXPECT_EQ(window.DurationSeconds(), 9) << "the slider reaches the last key frame";
    EXPECT_TRUE(window.windowTitle().endsWith("clip.kvid"));
    auto* surface = platform::ui::CVideoSurface::Attach(window.VideoWidget());
    ASSERT_TRUE(PumpUntil([&] { return ShowsFixture(surface->LastPicture()); }));

    window.TogglePause();
    EXPECT_FALSE(window.IsPlaying());
    EXPECT_EQ(window.StatusText(), CLanguage::Text(92209));
    // The seek is made while paused; the next toggle resumes, and the position must then reach the
    // target.
    window.Seek(6);
    window.TogglePause();
    EXPECT_TRUE(PumpUntil([&] { return window.PositionSeconds() >= 6; })) << window.PositionSeconds();
    EXPECT_TRUE(PumpUntil([&] { return window.HasEnded() && !window.IsPlaying(); }));
    EXPECT_EQ(window.StatusText(), CLanguage::Text(92210));

    const QString bad = m_dir.filePath("bad.kvid");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a record file");
    // Closing flushes the text to disk before the player reads it.
    file.close();
    EXPECT_FALSE(window.Open(bad));
    // The clip was open in this window until now, so a failed Open must not leave it open.
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(window.StatusText().startsWith(CLanguage::Text(92202)));
}

}  // namespace
