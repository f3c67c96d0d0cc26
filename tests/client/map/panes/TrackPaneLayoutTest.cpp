// The track replay page's layout for each skin, with and without the event pane and the map module, and the
// end time a vehicle task's replay runs to.

#include <gtest/gtest.h>

#include "foundation/TimeUtil.h"
#include "map/panes/TrackPaneLayout.h"

using namespace shell;

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(TrackPaneLayout, PlacesTheControlMapAndInformationPane) {
    const RECT client{0, 0, 1400, 1000};
    const struct {
        TrackPaneSkin skin;
        bool mapModule, eventPane;
        RECT control, map, info;
        bool mapShown, infoShown;
    } cases[] = {
        {TrackPaneSkin::Standard,
         true,
         true,
         {0, 0, 245, 1000},
         {246, 0, 1399, 618},
         {246, 618, 1399, 1000},
         true,
         true},
        {TrackPaneSkin::Standard, true, false, {0, 0, 245, 1000}, {246, 0, 1399, 1000}, {}, true, false},
        {TrackPaneSkin::Standard, false, true, {0, 0, 245, 1000}, {}, {246, 0, 1399, 1000}, false, true},
        {TrackPaneSkin::Bit12, true, true, {5, 5, 295, 995}, {305, 1, 1397, 619}, {305, 624, 1397, 990}, true, true},
        {TrackPaneSkin::Bit18, true, true, {0, 50, 285, 1000}, {286, 0, 1399, 618}, {286, 618, 1399, 1000}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.skin) << " map " << c.mapModule << " events " << c.eventPane);
        const TrackPaneRects r = ComputeTrackPaneLayout(client, 245, c.skin, c.mapModule, c.eventPane);
        EXPECT_TRUE(Same(r.control, c.control));
        EXPECT_EQ(r.bMapShown, c.mapShown);
        EXPECT_EQ(r.bInfoShown, c.infoShown);
        if (c.mapShown) {
            EXPECT_TRUE(Same(r.map, c.map));
        }
        if (c.infoShown) {
            EXPECT_TRUE(Same(r.info, c.info));
        }
        EXPECT_EQ(r.bChooserShown, c.skin == TrackPaneSkin::Bit18);
    }
}

// A task ends at the later of its two end times; equal times use the first.
TEST(TrackPaneLayout, TaskEndsAtTheLaterTime) {
    SYSTEMTIME t{};
    t.wYear = 2024, t.wMonth = 5, t.wDay = 3, t.wHour = 8;
    const uint32_t earlier = EncodePackedTime(t);
    t.wHour = 9;
    const uint32_t later = EncodePackedTime(t);
    EXPECT_EQ(TaskEndTime(earlier, later), later);
    EXPECT_EQ(TaskEndTime(later, earlier), later);
    EXPECT_EQ(TaskEndTime(later, later), later);
}
