/*
 * Checks the holder that keeps a device's last status record and decides whether a new one
 * replaces it. Update answers whether the record was taken; Take also tells a renewal, which keeps
 * the state, from a change of state. Both get a flag that restricts them to newer records, though
 * the first record is taken in any case. Besides the record, the holder keeps a changed flag,
 * which stays up until it is cleared, and a fee state pair that outlasts records without one. The
 * tests patch single fields of a base record to find which of them count.
 */
#include <gtest/gtest.h>

#include <utility>

#include "ModelTestSupport.h"
#include "model/DevStatus.h"

using namespace model;
using modeltest::MakeStatus;
using modeltest::Packed;

TEST(DevStatusTest, NewHolderIsEmptyChangedAndInStateOne) {
    CDevStatus s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_FALSE(s.HasValidTime());
    EXPECT_TRUE(s.IsChanged());
    EXPECT_FALSE(s.HasStateCode256());
    // The start values differ from the expected 1 and 0, so the checks pass only if both outputs
    // are written.
    int32_t code = 0, detail = -1;
    s.GetStatePair(code, detail);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(detail, 0);
    s.ClearChanged();
    EXPECT_FALSE(s.IsChanged());
}

TEST(DevStatusTest, ValidTimeNeedsYearMonthAndANonEmptyGpsBlock) {
    struct Case {
        uint32_t time;
        bool withPosition;
        bool empty;
        bool valid;
    };
    // The year is in the low six bits of a packed time and the month starts right above: 65 is 64
    // + 1, month 1 and year 1, while 5 has no month. The day plays no part, since day 0 still
    // counts as valid.
    const Case cases[] = {
        {65, true, false, true},                    // year 1, month 1, day 0
        {5, true, false, false},                    // year 5, month 0
        {Packed(2026, 3, 14), false, true, false},  // time set, rest of the block zero
    };
    for (const Case& c : cases) {
        CDevStatus s;
        VehiStatusRecord r;
        if (c.withPosition) {
            r = MakeStatus("D1", c.time);
        } else {
            // Only the time is written, and a block with nothing else in it still counts as empty,
            // so even a good date is not valid here.
            r.SetU32(status::kGps + gps::kTime, c.time);
        }
        s.Update(r, false);
        EXPECT_EQ(s.IsEmpty(), c.empty) << c.time;
        EXPECT_EQ(s.HasValidTime(), c.valid) << c.time;
    }
}

TEST(DevStatusTest, AfterTheFirstUpdateNewerOnlyKeepsTheLaterRecord) {
    CDevStatus s;
    const auto later = MakeStatus("D1", Packed(2026, 3, 14, 10));
    // The position differs too, so comparing whole records shows which one is held.
    const auto earlier = MakeStatus("D1", Packed(2026, 3, 14, 9), 1, 2);
    EXPECT_TRUE(s.Update(later, true));  // the first update is always taken
    // With the flag down, the check after the two refused updates shows that a refused record does
    // not raise it.
    s.ClearChanged();
    EXPECT_FALSE(s.Update(earlier, true));
    EXPECT_FALSE(s.Update(later, true));  // equal time is not newer
    EXPECT_FALSE(s.IsChanged());
    EXPECT_EQ(s.GetRecord(), later);
    EXPECT_TRUE(s.Update(earlier, false));  // without newer-only an older record replaces
    EXPECT_TRUE(s.IsChanged());
    EXPECT_EQ(s.GetRecord(), earlier);
}

TEST(DevStatusTest, TheFeeStateOfAReplacingRecordBecomesTheStatePair) {
    CDevStatus s;
    const auto withFee = [](uint32_t time, int32_t code, int32_t detail) {
        auto r = MakeStatus("D1", time);
        r.SetI32(status::kGps + gps::kFeeStateCode, code);
        r.SetI32(status::kGps + gps::kFeeStateDetail, detail);
        return r;
    };
    s.Update(withFee(Packed(2026, 3, 14, 10), 256, -12), true);
    int32_t code = 0, detail = 0;
    s.GetStatePair(code, detail);
    EXPECT_EQ(std::make_pair(code, detail), std::make_pair(256, -12));
    EXPECT_TRUE(s.HasStateCode256());
    // A record that is not taken, or that reports no fee state, leaves the pair.
    EXPECT_FALSE(s.Update(withFee(Packed(2026, 3, 14, 9), 16, 5), true));
    // This 11:00 record does replace the one held, yet the pair stays at 256 and -12. Pair and
    // record can therefore come from different updates, and the pair must not be read back from
    // the record.
    s.Update(MakeStatus("D1", Packed(2026, 3, 14, 11)), true);
    s.GetStatePair(code, detail);
    EXPECT_EQ(std::make_pair(code, detail), std::make_pair(256, -12));
    s.Update(withFee(Packed(2026, 3, 14, 12), 16, 5), true);
    s.GetStatePair(code, detail);
    EXPECT_EQ(std::make_pair(code, detail), std::make_pair(16, 5));
}

// A later record that keeps the state (status words, coordinate kind, which coordinates are given, a valid time,
// the state pair) is a renewal; one that changes any of them is a change of state.
TEST(DevStatusTest, ALaterRecordThatKeepsTheStateIsARenewal) {
    const auto withFee = [](VehiStatusRecord r, int32_t code, int32_t detail) {
        r.SetI32(status::kGps + gps::kFeeStateCode, code);
        r.SetI32(status::kGps + gps::kFeeStateDetail, detail);
        return r;
    };
    // The base values are nonzero so that a case can clear or alter one of them and leave the rest
    // alone. The fee state lies in the same GPS block, so it is written after SetGps has stored
    // that block.
    const auto record = [&](uint32_t time, void (*change)(GpsRecord&), int32_t feeCode, int32_t feeDetail) {
        VehiStatusRecord r = MakeStatus("D1", time);
        GpsRecord g = r.Gps();
        g.status1 = 0x80000001u;
        g.status2 = 0x4u;
        g.status3 = 0x10u;
        g.coordKind = 1;
        g.speedWord = 300;
        g.stateDuration = 60;
        change(g);
        r.SetGps(g);
        return withFee(r, feeCode, feeDetail);
    };
    const auto same = [](GpsRecord&) {};
    const VehiStatusRecord first = record(Packed(2026, 3, 14, 10), same, 256, 3);
    // The defaults repeat the fee state of the first record and expect a renewal, so a row names
    // only what departs from that.
    struct Case {
        const char* name;
        void (*change)(GpsRecord&);
        int32_t feeCode = 256;
        int32_t feeDetail = 3;
        CDevStatus::Taken taken = CDevStatus::Taken::kRenewed;
    };
    // Coordinates count only as given or not: moving the longitude by 900 is a renewal, setting it
    // to 0 is a change. A record with fee state 0, 0 reports none, so the pair stays 256, 3 and
    // the state is kept.
    const Case cases[] = {
        {"the time alone", same},
        {"another place", [](GpsRecord& g) { g.longitude += 900, g.latitude -= 40; }},
        {"speed, heading, mileage", [](GpsRecord& g) { g.speedWord = 0, g.headingWord = 90, g.mileage = 7; }},
        {"temperatures and duration", [](GpsRecord& g) { g.temperatures[0] = 215, g.stateDuration = 360; }},
        {"no fee state", same, 0, 0},
        {"status word 1", [](GpsRecord& g) { g.status1 &= ~1u; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"status word 2", [](GpsRecord& g) { g.status2 |= 1u; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"status word 3", [](GpsRecord& g) { g.status3 = 0; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"coordinate kind", [](GpsRecord& g) { g.coordKind = 2; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"no longitude", [](GpsRecord& g) { g.longitude = 0; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"no latitude", [](GpsRecord& g) { g.latitude = 0; }, 256, 3, CDevStatus::Taken::kStateChanged},
        {"another fee state", same, 16, 3, CDevStatus::Taken::kStateChanged},
        {"another fee detail", same, 256, 4, CDevStatus::Taken::kStateChanged},
    };
    // Each case gets a new holder, so a fee state or record from one row cannot affect the next.
    for (const Case& c : cases) {
        CDevStatus s;
        EXPECT_EQ(s.Take(first, true), CDevStatus::Taken::kStateChanged) << c.name;  // the first record
        const VehiStatusRecord next = record(Packed(2026, 3, 14, 10, 5), c.change, c.feeCode, c.feeDetail);
        EXPECT_EQ(s.Take(next, true), c.taken) << c.name;
        // A renewal still stores the new record; only the verdict differs from a change of state.
        EXPECT_EQ(s.GetRecord(), next) << c.name;
        EXPECT_EQ(s.Take(first, true), CDevStatus::Taken::kNot) << c.name;  // older
    }
    // The first record with a valid time after one without.
    CDevStatus s;
    // Apart from the time this is the first record, so the change of state below can only come
    // from the time becoming valid.
    VehiStatusRecord untimed = first;
    untimed.SetU32(status::kGps + gps::kTime, 5);  // year 5, month 0
    s.Take(untimed, false);
    EXPECT_EQ(s.Take(first, true), CDevStatus::Taken::kStateChanged);
}

// A holder that follows only part of the state (what its followers read) renews a record that changes the rest; an
// earlier record is a change of state whatever it keeps.
TEST(DevStatusTest, ARecordThatKeepsWhatTheHolderFollowsIsARenewal) {
    // The masks pick the bits that count: the low four of word 1, bits 4 to 7 of word 2, none of
    // word 3. As the cases show, the position is not followed, but whether the time is valid is.
    const CDevStatus::Followed followed{0x0000000Fu, 0x000000F0u, 0u, false, true};
    const auto record = [](uint32_t time, uint32_t status1, uint32_t status2, uint32_t status3, int32_t longitude) {
        VehiStatusRecord r = MakeStatus("D1", time, longitude);
        GpsRecord g = r.Gps();
        g.status1 = status1;
        g.status2 = status2;
        g.status3 = status3;
        r.SetGps(g);
        return r;
    };
    const uint32_t at = Packed(2026, 3, 14, 10);
    const uint32_t later = Packed(2026, 3, 14, 10, 5);
    struct Case {
        const char* name;
        VehiStatusRecord next;
        CDevStatus::Taken taken;
    };
    // All rows are compared with words 0x01, 0x10 and 0. In the first, 0xF1 & 0x0F is still 0x01
    // and 0x11F & 0xF0 is still 0x10, so it renews; 0x03 and 0x30 change bits inside the masks.
    // Time 27 is year 27 without a month, so the time stops being valid.
    const Case cases[] = {
        {"other bits of the status words", record(later, 0xF1u, 0x11Fu, 0xFFu, 7), CDevStatus::Taken::kRenewed},
        {"no position", record(later, 0x01u, 0x10u, 0u, 0), CDevStatus::Taken::kRenewed},
        {"a followed bit of word 1", record(later, 0x03u, 0x10u, 0u, 7), CDevStatus::Taken::kStateChanged},
        {"a followed bit of word 2", record(later, 0x01u, 0x30u, 0u, 7), CDevStatus::Taken::kStateChanged},
        {"a later time without a month", record(27, 0x01u, 0x10u, 0u, 7), CDevStatus::Taken::kStateChanged},
        {"an earlier time", record(Packed(2026, 3, 14, 9), 0x01u, 0x10u, 0u, 7), CDevStatus::Taken::kStateChanged},
    };
    for (const Case& c : cases) {
        CDevStatus s(followed);
        // Newer-only is off here and in the next call, so the earlier record is taken and reported
        // as a change of state instead of being refused.
        s.Take(record(at, 0x01u, 0x10u, 0u, 7), false);
        EXPECT_EQ(s.Take(c.next, false), c.taken) << c.name;
    }
}
