/*
 * Checks how alarm records become rows in CAlarmList and CSpecialAlarmList, and what happens to a
 * row's marker and address while rows come, merge and go. The CAlarmList tests share the fixture's
 * marker manager, which works on a RecordingMap, so rows, table entries and live markers can be
 * checked apart. SetLayout comes before the first record, since it decides whether the kV1 or the
 * kV2 columns are filled. A new row goes in at index 0, so At(0) is the latest alarm and older
 * rows move down by one.
 */
#include <gtest/gtest.h>

#include "AlarmTestSupport.h"
#include "alarm/list/AlarmList.h"
#include "alarm/list/SpecialAlarmList.h"
#include "alarm/marker/AlarmAddressCache.h"
#include "alarm/marker/AlarmMarkerManager.h"
#include "model/SvrVersion.h"
#include "model/VMgrDeviceUserAlarmShield.h"

using alarmtest::MakeAlarm;

class AlarmListTest : public modeltest::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        alarmtest::LoadFleet();
        markers.SetMap(&map);
        // The cache is global and MakeAlarm gives its records one position, so an address resolved
        // in one test would replace the coordinates another test expects.
        g_AlarmAddressCache.Clear();
    }
    void TearDown() override {
        // The shield is global too; left set, it would keep type 25 out of the lists of later
        // tests.
        g_VMgrDeviceUserAlarmShield.Reset();
        ModelTest::TearDown();
    }

    // Declared before the manager and therefore destroyed after it, because the manager is given
    // its address.
    alarmtest::RecordingMap map;
    CAlarmMarkerManager markers;
};

TEST_F(AlarmListTest, TheListIsEmptiedAtItsLimitNeverTrimmed) {
    CAlarmList list(&markers);
    list.SetLayout(false, false);
    for (int i = 0; i < 119; ++i) list.AddEventRecord(MakeAlarm(38, "K" + std::to_string(i)));
    ASSERT_EQ(list.Rows().Count(), 119);
    list.AddEventRecord(MakeAlarm(38, "K119"));
    EXPECT_EQ(list.Rows().Count(), 120);
    EXPECT_EQ(map.live.size(), 120u);

    // With 120 rows present, the next record clears the list before it goes in, so the count runs
    // 120, then 1. Type 2 gets no marker of its own, which is why the map has to be empty
    // afterwards.
    const int32_t last = list.AddEventRecord(MakeAlarm(2, "K120"));
    ASSERT_EQ(list.Rows().Count(), 1);
    EXPECT_EQ(list.Rows().At(0).id, last);
    EXPECT_TRUE(map.live.empty());   // the 120 markers went with their rows
    EXPECT_EQ(markers.Count(), 1u);  // only the new row has an entry
}

TEST_F(AlarmListTest, ShieldedTypesAreIgnoredButOnlineAndOfflineAreListedWithoutWarning) {
    g_VMgrDeviceUserAlarmShield.SetOperatorShield({17, 25, 67});
    CAlarmList list(&markers);
    list.SetLayout(false, false);
    struct Case {
        int16_t type;
        bool listed;
        bool warning;
    };
    // Types 25, 17 and 67 are all shielded: 25 returns id 0 and adds no row, while 17 and 67 get a
    // row with the warning off. Type 2 is not shielded and warns.
    for (const Case& c : {Case{25, false, false}, Case{17, true, false}, Case{67, true, false}, Case{2, true, true}}) {
        // Taken anew for each case because the list carries over: the counts before the four cases
        // are 0, 0, 1 and 2.
        const int before = list.Rows().Count();
        const int32_t id = list.AddEventRecord(MakeAlarm(c.type));
        SCOPED_TRACE(c.type);
        EXPECT_EQ(id != 0, c.listed);
        EXPECT_EQ(list.Rows().Count(), before + (c.listed ? 1 : 0));
        if (c.listed) {
            EXPECT_EQ(list.Rows().At(0).warning, c.warning);
        }
    }
}

TEST_F(AlarmListTest, VersionOneRowShowsVehicleTimeAndPlace) {
    g_SvrVersion.Set(1);  // vehicles go by their names
    CAlarmList list(&markers);
    list.SetLayout(false, false);
    list.AddEventRecord(MakeAlarm(2));
    const QStringList& texts = list.Rows().At(0).texts;
    EXPECT_EQ(texts[CAlarmList::kV1Vehicle], QStringLiteral("Bus 1"));
    EXPECT_EQ(texts[CAlarmList::kV1Time], QStringLiteral("2026-03-04 05:06:07"));
    // The fix is held in millionths of a degree, so 113250000 reads 113.250000. Coordinates fill
    // the column as long as no address is known for the place.
    EXPECT_EQ(texts[CAlarmList::kV1Address], QStringLiteral("113.250000, 22.540000"));
    EXPECT_FALSE(texts[CAlarmList::kV1Text].isEmpty());

    // A device that is not in the model: the record's IDNO stands for the vehicle.
    list.AddEventRecord(MakeAlarm(2, "K2", true, "D9"));
    EXPECT_EQ(list.Rows().At(0).texts[CAlarmList::kV1Vehicle], QStringLiteral("D9"));
}

TEST_F(AlarmListTest, AnAddressFoundLaterReachesItsRowOnly) {
    CAlarmList list(&markers);
    list.SetLayout(false, false);
    // The manager knows only row ids; this sink carries a resolved address back to the list, which
    // looks up the row by its id.
    markers.SetAddressSink([&](int32_t id, const QString& address) { list.SetAlarmRowAddress(id, address); });
    const int32_t first = list.AddEventRecord(MakeAlarm(37, "A"));
    const int32_t second = list.AddEventRecord(MakeAlarm(37, "B"));
    EXPECT_TRUE(map.live.empty());  // type 37 has no marker
    // The first alarm is at index 1 by now, since the second was put in above it. Both have the
    // same position, yet only the row whose id was resolved changes.
    markers.OnAddressResolved({first, QStringLiteral("Harbour Road 1")});
    EXPECT_EQ(list.Rows().At(1).texts[CAlarmList::kV1Address], QStringLiteral("Harbour Road 1"));
    EXPECT_NE(list.Rows().At(0).texts[CAlarmList::kV1Address], QStringLiteral("Harbour Road 1"));

    // After the row is gone its address changes nothing; the next alarm at the place takes it from the cache.
    list.DeleteRow(list.Rows().IndexOf(second));
    markers.OnAddressResolved({second, QStringLiteral("Late Street")});
    ASSERT_EQ(list.Rows().Count(), 1);
    // Alarm C has the position of A and B. Getting "Harbour Road 1" shows that the answer for the
    // deleted row did not replace the cached address.
    list.AddEventRecord(MakeAlarm(2, "C"));
    EXPECT_EQ(list.Rows().At(0).texts[CAlarmList::kV1Address], QStringLiteral("Harbour Road 1"));
}

// An end report does not add to the row of its key but replaces it: the new row has the new id and
// its own end time, and inherits start time, start place and detail. The row with another key
// stays, so the count remains 2.
TEST_F(AlarmListTest, VersionTwoEndReportTakesOverTheOlderRowOfItsKey) {
    CAlarmList list(&markers);
    list.SetLayout(true, false);
    list.AddEventRecord(MakeAlarm(38, "OTHER"));
    const int32_t start = list.AddEventRecord(MakeAlarm(2, "KEY"));
    list.Rows().SetText(0, CAlarmList::kV2Detail, QStringLiteral("start detail"));
    // A copy, not a reference, because the row it comes from is removed by the merge below.
    const QStringList started = list.Rows().At(0).texts;
    ASSERT_FALSE(started[CAlarmList::kV2StartTime].isEmpty());
    ASSERT_TRUE(started[CAlarmList::kV2EndTime].isEmpty());
    EXPECT_EQ(started[CAlarmList::kV2Vehicle], QStringLiteral("V1(D1)"));  // version 2 names by IDNO

    model::VehiAlarmRecord end = MakeAlarm(52, "KEY");
    // Differs from MakeAlarm's 05:06:07 so that the end time cannot be mistaken for the inherited
    // start time.
    end.SetI32(model::alarm::kAlarmTime, static_cast<int32_t>(modeltest::Packed(2026, 3, 4, 6, 0, 0)));
    const int32_t ended = list.AddEventRecord(end);
    ASSERT_EQ(list.Rows().Count(), 2);
    EXPECT_EQ(list.Rows().IndexOf(start), -1);
    const QStringList& merged = list.Rows().At(0).texts;
    EXPECT_EQ(list.Rows().At(0).id, ended);
    EXPECT_EQ(merged[CAlarmList::kV2StartTime], started[CAlarmList::kV2StartTime]);
    EXPECT_EQ(merged[CAlarmList::kV2EndTime], QStringLiteral("2026-03-04 06:00:00"));
    EXPECT_EQ(merged[CAlarmList::kV2Detail], QStringLiteral("start detail"));
    EXPECT_EQ(merged[CAlarmList::kV2StartPlace], started[CAlarmList::kV2StartPlace]);
    intptr_t handle = -1;
    EXPECT_EQ(markers.GetMarker(start, &handle), 0);  // the older row's entry is gone
    EXPECT_EQ(map.live.size(), 1u);                   // only the type-38 row keeps a marker
}

TEST_F(AlarmListTest, HandlingResultSetsTheFlagAndTheText) {
    CAlarmList list(&markers);
    list.SetLayout(true, false);
    list.AddEventRecord(MakeAlarm(2, "H1"));
    list.AddEventRecord(MakeAlarm(2, "OTHER"));
    struct Case {
        int code;
        uint8_t flag;
        const char* text;
    };
    // The cases run in turn on the same row, so each starts from the state the one before left.
    // Code 0 sets the flag; 2 and 5 clear it. After 5 the text is still T84128, as it was after
    // the preceding 0, so flag and text do not always change together.
    for (const Case& c : {Case{0, 1, "T84128"}, Case{2, 0, "T84129"}, Case{0, 1, "T84128"}, Case{5, 0, "T84128"}}) {
        list.ApplyHandleResult(c.code, QStringLiteral("H1"));
        SCOPED_TRACE(c.code);
        // H1 is at index 1 because OTHER was added after it; OTHER must stay unhandled throughout.
        EXPECT_EQ(list.Rows().At(1).record->HandledFlag(), c.flag);
        EXPECT_EQ(list.Rows().At(1).texts[CAlarmList::kV2Handling], QString::fromLatin1(c.text));
        EXPECT_EQ(list.Rows().At(0).record->HandledFlag(), 0);
    }
}

// This list is emptied one row earlier than CAlarmList: the 120th record finds 119 rows, clears
// them and stays as the only one. Rows of both add methods count towards the same limit.
TEST_F(AlarmListTest, SpecialListHoldsAtMost119RowsAndDropsUnknownDevices) {
    CSpecialAlarmList list;
    for (int i = 0; i < 119; ++i) list.AddSpecialAlarmRow(std::make_unique<model::VehiAlarmRecord>(MakeAlarm(116)));
    ASSERT_EQ(list.Rows().Count(), 119);
    auto extended = std::make_unique<model::VehiAlarmRecord>(MakeAlarm(132));
    extended->SetText(model::alarm::kLongText, model::alarm::kLongTextSize, "long text");
    EXPECT_NE(list.AddExtendedAlarmRow(std::move(extended)), 0);
    ASSERT_EQ(list.Rows().Count(), 1);
    const QStringList& texts = list.Rows().At(0).texts;
    EXPECT_EQ(texts[CSpecialAlarmList::kVehicle], QStringLiteral("V1"));
    EXPECT_EQ(texts[CSpecialAlarmList::kKind], QStringLiteral("T84213"));
    EXPECT_EQ(texts[CSpecialAlarmList::kText], QStringLiteral("long text"));

    // Unlike CAlarmList, which shows the IDNO of an unknown device, this list refuses the record
    // with id 0 and keeps its rows.
    EXPECT_EQ(list.AddSpecialAlarmRow(std::make_unique<model::VehiAlarmRecord>(MakeAlarm(116, "K", true, "D9"))), 0);
    EXPECT_EQ(list.Rows().Count(), 1);
}
