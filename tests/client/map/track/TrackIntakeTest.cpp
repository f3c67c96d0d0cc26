// The track data of the replay control without windows: points taken from server records, the automatic
// resume of the replay, points of a discarded track, and the items read beside the points.

#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "TrackPointTestSupport.h"
#include "map/track/TrackIntake.h"
#include "map/track/TrackSearch.h"
#include "model/SvrVersion.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"
#include "ShellTestSupport.h"

namespace {

std::array<uint8_t, CTrackSearch::kDataRecordSize> Record(int seconds, const char* devIdno = "D1", bool fix = true) {
    std::array<uint8_t, CTrackSearch::kDataRecordSize> record{};
    const _VehicleTrack_S p = tracktest::MakePoint(22.5 + seconds * 1e-5, 113.9, seconds, 1000 + seconds, fix);
    model::WriteText(record, CTrackSearch::kDataIdno, 32, "V1");
    model::WriteText(record, CTrackSearch::kDataDevIdno, 40, devIdno);
    p.gps.Write(std::span(record).subspan(CTrackSearch::kDataGps));
    model::WriteU32(record, CTrackSearch::kDataTime, p.gps.time);
    return record;
}

// Feeds n points as the control does, with the replay at replayIndex; the index of the point whose arrival
// asked for a resume, -1 when none did.
int FeedUntilResume(CTrackIntake& intake, int n, int replayIndex, bool fast) {
    int resumedAt = -1;
    for (int i = 0; i < n; ++i) {
        const auto record = Record(i * 10);
        _VehicleTrack_S* point = intake.TakeRecord(record);
        const auto arrival = intake.OnPointArrived(point, intake.Generation(), replayIndex, fast);
        EXPECT_TRUE(arrival.appended);
        EXPECT_TRUE(arrival.advanceProgress);
        if (arrival.resume && resumedAt < 0) {
            resumedAt = i;
            EXPECT_EQ(arrival.receivedCount, 1000);
        }
    }
    return resumedAt;
}

TEST(TrackIntakeTest, ReplayResumesOnceMoreThan100PointsLieAhead) {
    struct Case {
        int replayIndex;
        bool fast;
        int resumedAt;
    } cases[] = {{0, false, 100}, {50, false, 150}, {0, true, -1}};
    for (const Case& c : cases) {
        CTrackIntake intake;
        intake.SetCountRecord(1000, 7, 8);
        EXPECT_EQ(FeedUntilResume(intake, 200, c.replayIndex, c.fast), c.resumedAt) << c.replayIndex << c.fast;
    }
}

TEST(TrackIntakeTest, WithoutACountEveryPointReportsTheNumberReceived) {
    CTrackIntake intake;
    for (int i = 1; i <= 3; ++i) {
        const auto arrival = intake.OnPointArrived(intake.TakeRecord(Record(i * 10)), intake.Generation(), 0, false);
        EXPECT_TRUE(arrival.postReceived);
        EXPECT_EQ(arrival.receivedCount, i);
        EXPECT_FALSE(arrival.advanceProgress);
    }
    EXPECT_EQ(intake.FirstValidIndex(), 0);
    EXPECT_EQ(intake.LastValidIndex(), 2);
    EXPECT_EQ(intake.Points()[2]->mileage, 20u);
    TrackPointItem item;
    ASSERT_TRUE(intake.GetItemCopy(&item, 2));
    EXPECT_EQ(item.DevIdno(), "D1");
    EXPECT_EQ(intake.GetPoint(2)->Idno(), "V1");
    EXPECT_FALSE(intake.GetItemCopy(&item, 3));
    EXPECT_EQ(intake.GetPoint(3), nullptr);
    // A short record makes no point.
    const auto record = Record(0);
    EXPECT_EQ(intake.TakeRecord(std::span<const uint8_t>(record).first(100)), nullptr);
}

TEST(TrackIntakeTest, PointsOfADiscardedTrackGoBackToThePool) {
    CTrackIntake intake;
    intake.SetCountRecord(5, 0, 0);
    const size_t freeAtStart = intake.PoolFreeCount();
    _VehicleTrack_S* kept = intake.TakeRecord(Record(0));
    intake.OnPointArrived(kept, intake.Generation(), 0, false);
    _VehicleTrack_S* waiting = intake.TakeRecord(Record(10));  // its message is still queued
    const uint32_t oldGeneration = intake.Generation();
    intake.ReturnPoints();
    EXPECT_EQ(intake.PointCount(), 0);
    EXPECT_EQ(intake.ItemCount(), 0);
    EXPECT_FALSE(intake.IsCountKnown());
    EXPECT_EQ(intake.FirstValidIndex(), -1);
    const auto arrival = intake.OnPointArrived(waiting, oldGeneration, 0, false);
    EXPECT_FALSE(arrival.appended);
    EXPECT_EQ(intake.PointCount(), 0);
    EXPECT_EQ(intake.PoolFreeCount(), freeAtStart);
}

TEST(TrackIntakeTest, ItemsAppendedOnTheQueryThreadAreReadSafely) {
    CTrackIntake intake;
    std::vector<_VehicleTrack_S*> taken;
    std::thread query([&] {
        for (int i = 0; i < 2000; ++i) taken.push_back(intake.TakeRecord(Record(i)));
    });
    TrackPointItem item;
    for (int reads = 0; intake.ItemCount() < 2000; ++reads) intake.GetItemCopy(&item, intake.ItemCount() - 1);
    query.join();
    EXPECT_EQ(intake.ItemCount(), 2000);
    for (auto* p : taken) intake.OnPointArrived(p, intake.Generation(), 0, false);
    EXPECT_EQ(intake.PointCount(), 2000);
}

TEST(TrackIntakeTest, Version2LineFollowsOneDeviceUntilItIsSilentLong) {
    const DevicePtr a = shelltest::MakeDevice({.id = 11, .idno = "DA"});
    const DevicePtr b = shelltest::MakeDevice({.id = 12, .idno = "DB", .main = false});
    g_VMgrDevice.Merge({{11, a}, {12, b}});
    g_SvrVersion.Set(2);
    struct Step {
        int seconds;
        const char* device;
        bool fix;
        bool accepted;
    } steps[] = {
        {0, "DA", true, true},      // the first item names the device
        {10, "DB", true, false},    // another device while the current one reports fixes
        {20, "DA", false, true},    // the current device loses its fix at 20
        {30, "DB", false, false},   // another device without a fix: never
        {1000, "DB", true, false},  // not yet 30000 s since the fix was lost
        {30021, "DB", true, true},  // long enough: DB becomes the current device
        {30031, "DA", true, false},
    };
    CTrackIntake intake;
    for (const Step& s : steps) {
        intake.OnPointArrived(intake.TakeRecord(Record(s.seconds, s.device, s.fix)), intake.Generation(), 0, false);
    }
    for (int i = 0; i < static_cast<int>(std::size(steps)); ++i) {
        EXPECT_EQ(intake.AcceptPointDevice(i), steps[i].accepted) << i;
    }
    g_SvrVersion.Set(0);
    g_VMgrDevice.Clear();
    // Other servers, and points without items, pass.
    EXPECT_TRUE(intake.AcceptPointDevice(1));
}

}  // namespace
