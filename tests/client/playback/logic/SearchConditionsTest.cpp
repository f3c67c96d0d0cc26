/*
 * Checks how the search conditions restrict each other and how one search runs from its start to
 * the files it finds. File type decides which places are open, and record type decides both the
 * alarm type sent and the files accepted. The recorder answers in place of the search library: a
 * test sets the result of a start and reads back the calls made.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlaybackTestSupport.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"
#include "playback/logic/SearchConditions.h"

namespace playbacktest {
namespace {

TEST(SearchConditionsTest, TimesOfTheSearch) {
    EXPECT_FALSE(CSearchConditions::MakeTimes(QDate(2016, 5, 7), QTime(10, 0, 0), QTime(10, 0, 0))) << "27029";
    EXPECT_FALSE(CSearchConditions::MakeTimes(QDate(2016, 5, 7), QTime(11, 0, 0), QTime(10, 0, 0)));
    // The end is given as a second of the day: 23:59:59 is 86399. Equal times are refused above,
    // so the begin has to be strictly earlier.
    const auto times = CSearchConditions::MakeTimes(QDate(2016, 5, 7), QTime(0, 0, 0), QTime(23, 59, 59));
    ASSERT_TRUE(times);
    EXPECT_EQ((std::tuple{times->year, times->month, times->day, times->beginSecond, times->endSecond}),
              (std::tuple{2016, 5, 7, 0, 86399}));
}

// Pictures leave the local disk for the device and keep it closed; logs close every place but the device.
TEST(SearchConditionsTest, PlacesFollowTheFileType) {
    CSearchConditions c;
    c.SetLocation(kLocationLocal);
    c.SetFileType(kFileTypePicture);
    EXPECT_EQ(c.GetLocation(), kLocationDevice);
    EXPECT_FALSE(c.IsLocationEnabled(kLocationLocal));
    // Selecting a closed place is ignored and the current one stays.
    c.SetLocation(kLocationLocal);
    EXPECT_EQ(c.GetLocation(), kLocationDevice);
    c.SetLocation(kLocationStorage);
    c.SetFileType(kFileTypeLog);
    EXPECT_EQ(c.GetLocation(), kLocationDevice);
    for (int location : {kLocationStorage, kLocationLocal, kLocationDownload})
        EXPECT_FALSE(c.IsLocationEnabled(location));
    c.SetFileType(kFileTypeRecording);
    EXPECT_TRUE(c.IsLocationEnabled(kLocationLocal));

    // The selected alarm type counts only while the record type is alarm; otherwise 0 is sent.
    EXPECT_EQ(c.AlarmTypeOfSearch(7), 0) << "record type all";
    c.SetRecordType(kRecordTypeAlarm);
    EXPECT_EQ(c.AlarmTypeOfSearch(7), 7);
    EXPECT_EQ(c.AlarmTypeOfSearch(std::nullopt), 0) << "no row selected";
}

TEST(SearchConditionsTest, AlarmTypeRows) {
    std::vector<QString> inputs;
    for (int i = 0; i < 13; ++i) inputs.push_back(QString("IN%1").arg(i + 1));
    // Keeps just the rows named after inputs, so the fixed rows do not disturb the comparison.
    const auto codesOf = [](const std::vector<AlarmTypeRow>& rows) {
        std::vector<int> codes;
        for (const AlarmTypeRow& row : rows)
            if (!row.text.isEmpty() && row.text.startsWith("IN")) codes.push_back(row.code);
        return codes;
    };
    // The input codes are not continuous: the first eight run from 19 to 26, and the ninth and
    // tenth are 41 and 42. Computing a code as 19 plus the index would break from the ninth on.
    const auto full = CSearchConditions::AlarmTypeRows(
        true, 1, false, true, std::vector<QString>(inputs.begin(), inputs.begin() + 10), "", "");
    EXPECT_EQ(codesOf(full), (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 26, 41, 42}));
    EXPECT_EQ(full.back().code, 28);
    EXPECT_EQ(codesOf(CSearchConditions::AlarmTypeRows(true, 1, false, true, inputs, "", "")).size(), 12u)
        << "inputs beyond twelve get no row";
    EXPECT_EQ(CSearchConditions::AlarmTypeRows(false, 0, false, false, {}, "", "").size(), 6u);
    const auto kind8 = CSearchConditions::AlarmTypeRows(true, 8, true, false, {}, "A(1)B", "A(5)B");
    EXPECT_EQ((std::tuple{kind8[1].code, kind8[2].code, kind8[2].text}), (std::tuple{2, 48, QString("A(5)B")}));
    EXPECT_EQ(kind8.size(), 7u) << "a DVS adds nothing";
}

// A refused start leaves no search behind; a running one ends on 1 and 3 only.
TEST(SearchConditionsTest, SearchLifeAndFoundFiles) {
    // Declared before the conditions and therefore destroyed after them, so the recorder is still
    // there when their destructor runs.
    CRecorderScope scope;
    CSearchConditions c;
    c.SetLocation(kLocationStorage);
    const SearchTimes times{2016, 5, 7, 0, 86399};
    Recorded().startResult = 1;
    EXPECT_FALSE(c.StartSearch(nullptr, "DEV01", -1, times, 0));
    EXPECT_FALSE(c.IsSearching());
    // The refused start must close what it opened, exactly once.
    EXPECT_EQ(CallsStartingWith("sfClose").size(), 1u);
    Recorded().startResult = 0;
    ASSERT_TRUE(c.StartSearch(nullptr, "DEV01", -1, times, 0));
    EXPECT_FALSE(c.OnSearchEnd(4));
    EXPECT_TRUE(c.IsSearching());
    EXPECT_TRUE(c.OnSearchEnd(kSearchStateFailed));
    EXPECT_FALSE(c.IsSearching());
    EXPECT_FALSE(c.OnSearchEnd(kSearchStateEnd)) << "no search runs";

    SearchFileRecord normal{};
    std::strcpy(normal.szDevIdno, "OTHER");
    SearchFileRecord alarm = normal;
    FileRecordType(alarm) = 1;
    // No search is running any more, yet the file is accepted: the filter depends on the record
    // type alone. The name passed in replaces the record's "OTHER" and is cut from 40 to 31
    // characters.
    const auto entry = c.OnSearchFile(alarm, QString(40, 'D'));
    ASSERT_TRUE(entry) << "all record types";
    EXPECT_EQ(std::string(entry->record.szDevIdno), std::string(31, 'D'));
    EXPECT_EQ((std::pair{entry->fileType, entry->location}), (std::pair{2, 2}));
    // With normal records selected, the alarm file is turned away and the zeroed record, whose
    // type is 0, still passes.
    c.SetRecordType(kRecordTypeNormal);
    EXPECT_FALSE(c.OnSearchFile(alarm, "DEV01"));
    EXPECT_TRUE(c.OnSearchFile(normal, "DEV01"));
}

}  // namespace
}  // namespace playbacktest
