// Track points: the record's bytes, the distance, the jump test and the mileage as a track grows, and the
// distance filter of a search.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "map/track/TrackFilter.h"
#include "map/track/VehicleTrack.h"
#include "TrackPointTestSupport.h"

using tracktest::MakePoint;

namespace {

// Grows a track point by point as the control does for server points (kAddNothing) or as older files load
// (kAddWhole): jump test and mileage of each new point.
struct GrowingTrack {
    // The track holds pointers into this vector, so it must not be resized or moved to another
    // object once Grow has run.
    std::vector<_VehicleTrack_S> storage;
    VehicleTrackList track;
    // Handed to AddGpsPointMileage for each point and kept between calls: 1 means that distances
    // are summed, 0 that the device's counter is used.
    int distanceMode = 0;
    explicit GrowingTrack(std::vector<_VehicleTrack_S> points) : storage(std::move(points)) {}
    // Each point joins the track before it is tested, so both functions see it as the newest entry
    // and look for its predecessor among the older ones.
    void Grow(MileageGoingBack goingBack) {
        for (auto& point : storage) {
            track.push_back(&point);
            CheckGpsPointJump(track, &point);
            AddGpsPointMileage(track, &point, &distanceMode, goingBack);
        }
    }
};

TEST(VehicleTrackTest, AnEmptyIdnoEmptiesTheField) {
    _VehicleTrack_S p = MakePoint(22.5, 113.9, 0, 4000);
    p.SetIdno("V1");
    // The empty view must wipe the earlier V1 rather than leave it standing.
    p.SetIdno(std::string_view{});
    std::array<uint8_t, 128> bytes{};
    p.Write(bytes);
    EXPECT_EQ(model::ReadText(bytes, 0, 32), "");
}

TEST(VehicleTrackTest, PointKeepsItsFieldsAtTheirOffsets) {
    _VehicleTrack_S p = MakePoint(22.5, 113.9, 0, 4000);
    p.SetIdno("0123456789012345678901234567890123456789");  // cut to 31 and a NUL
    p.jump = 1;
    p.mileage = 777;
    std::array<uint8_t, 128> bytes{};
    p.Write(bytes);
    EXPECT_EQ(model::ReadText(bytes, 0, 32).size(), 31u);
    EXPECT_EQ(bytes[31], 0);
    EXPECT_EQ(model::ReadU32(bytes, 32), p.gps.time);
    // The device's counter, 4000 at offset 40, and the mileage worked out for the track, 777 at
    // offset 108, are separate values.
    EXPECT_EQ(model::ReadU32(bytes, 40), 4000u);
    EXPECT_EQ(model::ReadU32(bytes, 48), 1u);
    // Coordinates are stored as whole millionths of a degree, longitude before latitude: 113.9
    // becomes 113900000.
    EXPECT_EQ(model::ReadI32(bytes, 72), 113900000);
    EXPECT_EQ(model::ReadI32(bytes, 76), 22500000);
    EXPECT_EQ(model::ReadI32(bytes, 104), 1);
    EXPECT_EQ(model::ReadU32(bytes, 108), 777u);
    _VehicleTrack_S back;
    ASSERT_TRUE(back.Read(bytes));
    EXPECT_EQ(back.Idno(), p.Idno());
    EXPECT_EQ(back.mileage, 777u);
    // One byte less than the 128 of a record is refused.
    EXPECT_FALSE(back.Read(std::span<const uint8_t>(bytes.data(), 127)));
}

// One degree of latitude is about 111319.49 m, and the added 0.5 makes it 111319.99. A cast to an
// integer then rounds to the nearest metre, and two equal places give 0.5 rather than 0.
TEST(VehicleTrackTest, DistanceCarriesHalfAMetre) {
    EXPECT_NEAR(GetDistanceMeters(30, 114, 31, 114), 111319.99, 0.01);
    EXPECT_EQ(static_cast<uint32_t>(GetDistanceMeters(30, 114, 31, 114)), 111319u);
    EXPECT_DOUBLE_EQ(GetDistanceMeters(30, 114, 30, 114), 0.5);
}

TEST(VehicleTrackTest, JumpTestFlagsMovesFasterThan60MetresASecond) {
    // About 1000 m and 500 m north of the start.
    const double km = 1.0 / 111.31999;
    // The rows are about 100 m/s (a jump), 50 m/s (plausible), 10 km in no time and no move at
    // all. With zero seconds there is no speed to judge, so even the 10 km pass.
    struct Case {
        double dLat;
        int seconds;
        int plausible;
    } cases[] = {{km, 10, 0}, {km / 2, 10, 1}, {10 * km, 0, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        std::vector<_VehicleTrack_S> points{MakePoint(30, 114, 0, 0), MakePoint(30 + c.dLat, 114, c.seconds, 0)};
        VehicleTrackList track{&points[0]};
        // The first point has nothing before it to compare with and counts as plausible.
        EXPECT_EQ(CheckGpsPointJump(track, &points[0]), 1);
        track.push_back(&points[1]);
        EXPECT_EQ(CheckGpsPointJump(track, &points[1]), c.plausible) << c.dLat << " in " << c.seconds;
        // The field is the reverse of the return value: the function returns 1 for a plausible
        // move, while jump is 1 for an implausible one.
        EXPECT_EQ(points[1].jump, 1 - c.plausible);
    }
}

// The result is an index into the track, or -1. A lone valid point gives -1 because it is itself
// the newest, and a valid newest point does not make up for an invalid older one.
TEST(VehicleTrackTest, LastValidPointLeavesOutTheNewest) {
    std::vector<_VehicleTrack_S> points{MakePoint(30, 114, 0, 0, false), MakePoint(30, 114, 10, 0, true)};
    EXPECT_EQ(FindLastValidGpsPoint({}), -1);
    EXPECT_EQ(FindLastValidGpsPoint({&points[1]}), -1);
    EXPECT_EQ(FindLastValidGpsPoint({&points[0], &points[1]}), -1);
    EXPECT_EQ(FindLastValidGpsPoint({&points[1], &points[0]}), 0);
}

TEST(VehicleTrackTest, FirstPointWithoutDeviceMileageSumsDistances) {
    // The first point's counter is 0, which switches the track to summed distances; the later 5000
    // and 6000 are then ignored. The last step of 0.001 degrees is about 111.8 m and counts as
    // 111.
    GrowingTrack t({MakePoint(30, 114, 0, 0), MakePoint(30, 114, 10, 5000), MakePoint(30.001, 114, 20, 6000)});
    t.Grow(MileageGoingBack::kAddNothing);
    EXPECT_EQ(t.distanceMode, 1);
    EXPECT_EQ(t.storage[0].mileage, 0u);
    EXPECT_EQ(t.storage[1].mileage, 0u);  // the same place: 0.5 m, truncated
    EXPECT_EQ(t.storage[2].mileage, static_cast<uint32_t>(GetDistanceMeters(30.001, 114, 30, 114)));
}

TEST(VehicleTrackTest, DeviceMileageGoingBackDependsOnWhereThePointCameFrom) {
    struct Case {
        MileageGoingBack goingBack;
        uint32_t last;
    } cases[] = {{MileageGoingBack::kAddNothing, 300}, {MileageGoingBack::kAddWhole, 300 + 50}};
    // If the invalid point's 9 served as the previous reading, the first row would end at 341,
    // because the step from 9 to 50 would add 41.
    for (const Case& c : cases) {
        // 1000 → 1300 (+300), then the counter restarts at 50; an invalid point in between is skipped.
        GrowingTrack t({MakePoint(30, 114, 0, 1000), MakePoint(30, 114, 10, 1300), MakePoint(30, 114, 15, 9, false),
                        MakePoint(30, 114, 20, 50)});
        t.Grow(c.goingBack);
        EXPECT_EQ(t.distanceMode, 0);
        EXPECT_EQ(t.storage[1].mileage, 300u);
        EXPECT_EQ(t.storage[3].mileage, c.last);
    }
}

TEST(VehicleTrackTest, MileagePastThe32BitCounterStaysAtItsTop) {
    // The points alternate between opposite meridians, so each of the 219 legs is about 19.8
    // million metres. Together they make about 4.34 billion, just above the 32-bit limit of
    // 4294967295.
    std::vector<_VehicleTrack_S> halfTheWorld{MakePoint(1, 1, 0, 0)};
    for (int i = 1; i < 220; ++i) halfTheWorld.push_back(MakePoint(1, i % 2 == 1 ? -179 : 1, i * 10, 0));
    // In the second row 3999999000 is followed by the whole 3999999999, and in the third by a
    // further 3999999990 after the drop to 10. Both sums come close to 8 billion.
    const struct {
        const char* name;
        std::vector<_VehicleTrack_S> points;
        MileageGoingBack goingBack;
    } cases[] = {
        {"summed distances", halfTheWorld, MileageGoingBack::kAddWhole},
        {"a restarting counter of an older file",
         {MakePoint(30, 114, 0, 1000), MakePoint(30, 114, 10, 4000000000u), MakePoint(30, 114, 20, 3999999999u)},
         MileageGoingBack::kAddWhole},
        {"a counter that went back and up again",
         {MakePoint(30, 114, 0, 1000), MakePoint(30, 114, 10, 4000000000u), MakePoint(30, 114, 20, 10),
          MakePoint(30, 114, 30, 4000000000u)},
         MileageGoingBack::kAddNothing},
    };
    for (const auto& c : cases) {
        GrowingTrack t(c.points);
        t.Grow(c.goingBack);
        // A sum that wrapped round would show here as a mileage lower than the one before it.
        for (size_t i = 1; i < t.storage.size(); ++i)
            ASSERT_GE(t.storage[i].mileage, t.storage[i - 1].mileage) << c.name << " at " << i;
        EXPECT_EQ(t.storage.back().mileage, 0xFFFFFFFFu) << c.name;
    }
}

TEST(VehicleTrackTest, DistanceFilterInTheUnitsOfTheSettings) {
    // Unit 0 is kilometres, 1 miles and 2 nautical miles. Fractions of a metre are dropped: half a
    // mile is 804.67 m and gives 804, and 0.1 nautical miles is 185.2 m and gives 185.
    struct Case {
        const char* text;
        int unit;
        int metres;
    } cases[] = {{"0.05", 0, 50}, {"0.01", 1, 16}, {"0.5", 1, 804}, {"10", 0, 10000}, {"0", 0, 0},
                 {"0", 1, 0},     {"1", 1, 1609},  {"3", 2, 5556},  {"0.1", 2, 185}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetDistanceFilterMeters(QString::fromLatin1(c.text), c.unit), c.metres) << c.text << " " << c.unit;
    }
}

}  // namespace
