/*
 * Checks the day chart's arithmetic between seconds, rows and pixels, and what it keeps as
 * segments. Each test sizes a fresh time line first, because the positions derive from the client
 * rectangle. Seconds map linearly onto the chart width, so the expected pixels can be worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include "playback/logic/RecordTimeLine.h"

namespace {

// RECT is a plain struct without an equality operator, so its four sides are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A 1000 × 300 client with 4 rows: chart 1..961 (W 960), bottom 266, rows 62 high; noon at x 481 and back.
TEST(RecordTimeLineTest, GeometryOfTheDay) {
    CRecordTimeLine line;
    line.Resize(RECT{0, 0, 1000, 300});
    const auto& g = line.GetGeometry();
    EXPECT_EQ((std::tuple{g.left, g.right, g.width, g.bottom, g.rowHeight}), (std::tuple{1, 961, 960, 266, 62}));
    EXPECT_EQ(line.XOfSecond(43200), 481);
    EXPECT_EQ(line.SecondAndRowAt(481, 130), (std::pair{43200, 2}));
    // 36000 s is 10/24 of the day, so the left side is 1 + 400 = 401, and 37800 s gives 1 + 420 =
    // 421. Row 2 begins at 1 + 2 × 62 = 125 and ends at 187.
    line.AddSegment(2, 36000, 37800, 1);
    ASSERT_EQ(line.Segments(2).size(), 1u);
    EXPECT_TRUE(SameRect(line.Segments(2)[0].rect, RECT{401, 125, 421, 187}));
    // The segment follows a resize to twice the width.
    line.Resize(RECT{0, 0, 1961, 300});
    EXPECT_TRUE(SameRect(line.Segments(2)[0].rect, RECT{801, 125, 841, 187}));
}

TEST(RecordTimeLineTest, SegmentsKeptOnlyForSpansAndTheFirstTwelveRows) {
    CRecordTimeLine line;
    line.SetRows(16);
    line.Resize(RECT{0, 0, 1000, 300});
    // An empty span and a reversed one are both dropped without a segment.
    line.AddSegments({0, 1}, 100, 100, 0);
    line.AddSegments({0, 1}, 200, 100, 0);
    EXPECT_TRUE(line.Segments(0).empty() && line.Segments(1).empty());
    std::vector<int> all;
    for (int row = 0; row < 16; ++row) all.push_back(row);
    // Rows past the limit are passed on purpose: they get no check for a segment, yet the row
    // count stays 16.
    line.AddSegments(all, 0, 600, 0);
    for (int row = 0; row < CRecordTimeLine::kMaxRows; ++row) EXPECT_EQ(line.Segments(row).size(), 1u) << row;
    EXPECT_EQ(line.GetRows(), 16);
    line.Clear();
    EXPECT_TRUE(line.Segments(0).empty());
}

// Rows below one count as one; a window too small for the chart ignores points and draws nothing.
TEST(RecordTimeLineTest, DegenerateSizesAndRows) {
    struct Case {
        int rows;
        RECT client;
        bool usable;
    };
    const Case cases[] = {{0, RECT{0, 0, 1000, 300}, true},   {-3, RECT{0, 0, 1000, 300}, true},
                          {500, RECT{0, 0, 1000, 300}, true}, {4, RECT{0, 0, 10, 10}, false},
                          {4, RECT{0, 0, 0, 0}, false},       {4, RECT{0, 0, 1000, 20}, false}};
    for (const Case& c : cases) {
        CRecordTimeLine line;
        line.SetRows(c.rows);
        line.Resize(c.client);
        EXPECT_GE(line.GetRows(), 1);
        EXPECT_GE(line.GetGeometry().rowHeight, 1);
        EXPECT_EQ(line.GetGeometry().usable, c.usable) << c.rows << " " << c.client.right;
        EXPECT_EQ(line.SecondAndRowAt(5, 5).has_value(), c.usable);
        // Nothing is compared here; the call only has to survive the sizes that give no usable
        // chart.
        line.AddSegment(0, 0, 86400, 0);
    }
}

TEST(RecordTimeLineTest, CursorText) {
    CRecordTimeLine line;
    line.Resize(RECT{0, 0, 1000, 300});
    EXPECT_EQ(line.CursorText(481, 1, "CH1"), "12:00:00") << "top border: the time alone";
    EXPECT_EQ(line.CursorText(481, 70, "CH2"), "CH2 12:00:00");
    // The four rows end at 1 + 4 × 62 = 249, so y 260 lies between them and the chart's bottom at
    // 266, and the channel name is left out.
    EXPECT_EQ(line.CursorText(401, 260, "CH5"), "10:00:00") << "below the rows";
}

}  // namespace
