// The demo history behind track queries: a day's shape (moving, parking, no fix, jumps, mileage) and the
// query options (distance filter, parking interval, device or vehicle IDNO, nothing after now).

#include <gtest/gtest.h>

#include <vector>

#include "Fleet.h"
#include "TrackHistory.h"
#include "netcommon/Wire.h"

using platsim::CTrackHistory;
using namespace netcommon;

namespace {

constexpr int64_t kDay = 86400;
// The zero point for every time in this file. HistoryQuery writes this date as constants, so
// changing it here means changing the date fields there as well.
const int64_t kMidnight = CTrackHistory::CivilSeconds(2024, 5, 6, 0, 0, 0);

// Builds the 76-byte query: the name at 0, the begin and end times at 32 and 48, and three 32-bit
// values at 64, 68 and 72. Both times must fall on the day that starts at kMidnight, because only
// the time of day is computed from them.
std::vector<uint8_t> HistoryQuery(const std::string& idno, int64_t begin, int64_t end, int distance, int parking) {
    std::vector<uint8_t> body(76, 0);
    WriteText(body.data(), 32, idno, 31);
    const auto time16 = [&body](size_t at, int64_t civil) {
        // Seconds since midnight, split by division: 43180 gives 43180 / 3600 = 11, 43180 / 60 %
        // 60 = 59 and 43180 % 60 = 40, so 11:59:40.
        const int64_t sod = civil - kMidnight;
        // The order is that of a Windows SYSTEMTIME, so the 0 between month and day is the weekday
        // slot.
        const uint16_t fields[8] = {2024, 5, 0, 6, uint16_t(sod / 3600), uint16_t(sod / 60 % 60), uint16_t(sod % 60),
                                    0};
        for (int i = 0; i < 8; ++i) {
            // Low byte first, written byte by byte so the result does not depend on the host's
            // byte order.
            body[at + 2 * i] = static_cast<uint8_t>(fields[i]);
            body[at + 2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
        }
    };
    time16(32, begin);
    time16(48, end);
    WriteU32(body.data() + 64, 1);
    WriteU32(body.data() + 68, static_cast<uint32_t>(distance));
    WriteU32(body.data() + 72, static_cast<uint32_t>(parking));
    return body;
}

class TrackHistoryTest : public ::testing::Test {
protected:
    // m_fleet has to stay declared ahead of m_history: members are constructed in declaration
    // order, and the history is built from the fleet. The clock is fixed at the end of the day,
    // which keeps all the queried times in the past.
    TrackHistoryTest() : m_fleet(platsim::CFleet::Demo()), m_history(m_fleet) {
        m_history.SetNow([] { return kMidnight + kDay; });
    }
    // The answer's point records (the count record checked and dropped).
    std::vector<std::vector<uint8_t>> Points(const std::string& idno, int begin, int end, int distance = 0,
                                             int parking = 0, bool version2 = false) {
        const auto records =
            m_history.Answer(HistoryQuery(idno, kMidnight + begin, kMidnight + end, distance, parking), version2);
        EXPECT_TRUE(records.has_value());
        if (!records || records->empty()) return {};
        EXPECT_EQ((*records)[0].kind, CTrackHistory::kCountKind);
        EXPECT_EQ(ReadU32((*records)[0].bytes.data()), records->size() - 1);
        std::vector<std::vector<uint8_t>> points;
        for (size_t i = 1; i < records->size(); ++i) {
            EXPECT_EQ((*records)[i].kind, CTrackHistory::kPointKind);
            points.push_back((*records)[i].bytes);
        }
        return points;
    }
    // Offsets inside a point's status part are written as 72 plus the place in that part.
    static uint32_t Status1(const std::vector<uint8_t>& p) { return ReadU32(p.data() + 72 + 16); }
    static uint32_t Mileage(const std::vector<uint8_t>& p) { return ReadU32(p.data() + 72 + 8); }

    platsim::CFleet m_fleet;
    CTrackHistory m_history;
};

TEST_F(TrackHistoryTest, AReportEveryTenSecondsWithGrowingMileage) {
    // Both ends count: 0, 10, ... 990 are 100 reports with 99 steps between them. The mileage
    // grows by 100 a step, 9900 in all.
    const auto points = Points("D10001", 0, 990);
    ASSERT_EQ(points.size(), 100u);
    EXPECT_EQ(ReadText(points[0].data() + 4, 32), "D10001");
    EXPECT_EQ(ReadText(points[0].data() + 36, 40), "D10001");
    EXPECT_EQ(Mileage(points[99]) - Mileage(points[0]), 990u * 10);
    EXPECT_EQ(ReadU32(points[5].data() + 144), ReadU32(points[5].data() + 72));
    // The fleet's second device reports no mileage; version 2 names the vehicle.
    const auto second = Points("TRUCK-02", 0, 100, 0, 0, true);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(Mileage(second[3]), 0u);
    EXPECT_EQ(ReadText(second[0].data() + 4, 32), "TRUCK-02");
    EXPECT_EQ(ReadText(second[0].data() + 36, 40), "D10002");
    // An unknown name still gets an answer, since Points expects one; it just holds no points.
    EXPECT_TRUE(Points("NOBODY", 0, 100).empty());
}

TEST_F(TrackHistoryTest, ParkingIsOneReportWhenItLastsTheInterval) {
    const int noon = 43200;
    // The vehicle stands from 12:00:00 to 12:40:00, 2400 s, which reaches the 600 s interval and
    // so collapses into one record.
    const auto summarised = Points("D10001", noon - 20, noon + 2400 + 20, 0, 600);
    // 11:59:40, 11:59:50, the parking report, then 12:40:00, 12:40:10, 12:40:20.
    ASSERT_EQ(summarised.size(), 6u);
    // Bit 13 marks the parking report, and the field at 52 holds how long it lasted in seconds.
    EXPECT_NE(Status1(summarised[2]) & (1u << 13), 0u);
    EXPECT_EQ(ReadU32(summarised[2].data() + 72 + 52), 2400u);
    EXPECT_EQ(Status1(summarised[1]) & (1u << 13), 0u);
    // An interval longer than the stretch keeps every standing report.
    EXPECT_EQ(Points("D10001", noon - 20, noon + 2400 + 20, 0, 3000).size(), 245u);
}

TEST_F(TrackHistoryTest, NoFixStretchJumpsAndTheDistanceFilter) {
    // The first report, at 09:59:50, has bit 0 set for a fix; the second, at 10:00:00, has lost
    // it; the last, at 10:05:00, has it back.
    const auto gap = Points("D10001", 36000 - 10, 36000 + 300);
    EXPECT_EQ(Status1(gap[0]) & 1u, 1u);
    EXPECT_EQ(Status1(gap[1]) & 1u, 0u);
    EXPECT_EQ(ReadU32(gap[1].data() + 72 + 40), 0u);
    EXPECT_EQ(Status1(gap.back()) & 1u, 1u);
    // Reports at 08:59:50, 09:00:00 and 09:00:10: only the middle one leaps away, and the third is
    // back near the first.
    const auto jump = Points("D10001", 32390, 32410);
    ASSERT_EQ(jump.size(), 3u);
    const auto lat = [](const std::vector<uint8_t>& p) { return static_cast<int32_t>(ReadU32(p.data() + 72 + 44)); };
    EXPECT_GT(lat(jump[1]) - lat(jump[0]), 40000);
    EXPECT_LT(std::abs(lat(jump[2]) - lat(jump[0])), 2000);
    // About 100 m between reports: a 250 m filter keeps every third one.
    EXPECT_EQ(Points("D10001", 0, 2990, 250).size(), 100u);
    // Nothing after now.
    m_history.SetNow([] { return kMidnight + 95; });
    // With the clock at 95 s the reports at 0, 10, ... 90 are left.
    EXPECT_EQ(Points("D10001", 0, 990).size(), 10u);
}

}  // namespace
