// The track replay control's enabled-controls table for every search state, mode and replay state, and the
// line batches that draw a long track a piece at a time.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "map/track/TrackLineBatches.h"
#include "map/track/TrackReplayControls.h"

using namespace track;

namespace {

// One row: 1 on, 0 off, -1 unchanged.
struct Row {
    bool searching;
    ReplayMode mode;
    ReplayState state;
    bool points;
    int play, stop, remove, exportTrack, line, records, search, radios, sliders;
};

int Flag(const std::optional<bool>& v) {
    return v ? (*v ? 1 : 0) : -1;
}

}  // namespace

TEST(TrackReplayControls, HoldForEveryModeStateAndSearchState) {
    const ReplayMode N = kReplayNormal, F = kReplayFast;
    const ReplayState S = kReplayStopped, P = kReplayPlaying, Z = kReplayPaused;
    const std::vector<Row> rows = {
        // searching: only the search button (to stop it) and, in normal mode, play / stop / export per state
        {true, N, S, true, 1, 0, 0, 0, 0, 0, 1, 0, 0},
        {true, N, S, false, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {true, N, P, true, 1, 1, 0, 1, 0, 0, 1, 0, 0},
        {true, N, Z, true, 1, 1, 0, 0, 0, 0, 1, 0, 0},
        {true, F, S, true, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {true, F, P, true, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        // idle
        {false, N, S, true, 1, 0, 1, 1, 1, 1, 1, 1, 1},
        {false, N, S, false, 0, 0, 0, 0, 0, 1, 1, 1, 1},
        {false, N, P, true, 1, 1, 1, 0, 0, 0, 1, 0, 1},
        {false, N, Z, true, 1, 1, 1, 1, 1, 1, 1, 0, 1},
        {false, F, S, true, 1, 0, 1, 1, 1, 1, 1, 1, 0},
        {false, F, S, false, 0, 0, 0, 0, 0, 1, 1, 1, 0},
        {false, F, P, true, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {false, F, Z, true, -1, -1, -1, -1, -1, -1, -1, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "searching " << r.searching << " mode " << r.mode << " state " << r.state
                                        << " points " << r.points);
        const ReplayControlStates c = ReplayControlsFor(r.searching, r.mode, r.state, r.points);
        EXPECT_EQ(Flag(c.play), r.play);
        EXPECT_EQ(Flag(c.stop), r.stop);
        EXPECT_EQ(Flag(c.remove), r.remove);
        EXPECT_EQ(Flag(c.exportTrack), r.exportTrack);
        EXPECT_EQ(Flag(c.line), r.line);
        EXPECT_EQ(Flag(c.records), r.records);
        EXPECT_EQ(Flag(c.search), r.search);
        EXPECT_EQ(Flag(c.modeRadios), r.radios);
        EXPECT_EQ(c.sliders ? 1 : 0, r.sliders);
        EXPECT_EQ(c.nSearchTextId, r.searching ? 25031 : 27009);
        EXPECT_EQ(c.bPauseLook, r.state == kReplayPlaying);
        EXPECT_EQ(c.nPlayTipId, r.state == kReplayPlaying ? 39606 : 39605);
    }
}

// 25000 points draw in three batches, each due only when the replay reaches the end of the one before; an
// early replay index or one before the first valid point pushes nothing; after a reset the line starts over.
TEST(TrackLineBatches, GrowInBatchesOfTenThousandAsTheReplayAdvances) {
    CTrackLineBatches lines;
    LineBatch b;
    EXPECT_FALSE(lines.Next(4, 5, 25000, 25000, b));  // before the first valid point
    ASSERT_TRUE(lines.Next(5, 5, 25000, 25000, b));
    EXPECT_EQ(b.from, 0);
    EXPECT_EQ(b.to, 10000);
    EXPECT_FALSE(lines.Next(9999, 5, 25000, 25000, b));
    ASSERT_TRUE(lines.Next(10000, 5, 25000, 25000, b));
    EXPECT_EQ(b.to - b.from, 10000);
    ASSERT_TRUE(lines.Next(20000, 5, 25000, 25000, b));
    EXPECT_EQ(b.from, 20000);
    EXPECT_EQ(b.to, 25000);
    EXPECT_FALSE(lines.Next(24999, 5, 25000, 25000, b));  // all pushed: never twice
    lines.Reset();
    ASSERT_TRUE(lines.Next(5, 5, 25000, 25000, b));
    EXPECT_EQ(b.from, 0);
}

// While a search still delivers, a batch ends at the points received so far; the next one starts there.
TEST(TrackLineBatches, StopAtThePointsReceivedWhileTheSearchRuns) {
    CTrackLineBatches lines;
    LineBatch b;
    ASSERT_TRUE(lines.Next(0, 0, 1000, 150, b));
    EXPECT_EQ(b.to, 150);
    EXPECT_FALSE(lines.Next(149, 0, 1000, 300, b));
    ASSERT_TRUE(lines.Next(150, 0, 1000, 300, b));
    EXPECT_EQ(b.from, 150);
    EXPECT_EQ(b.to, 300);
}
