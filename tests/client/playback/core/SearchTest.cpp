/*
 * Checks the search objects without a network: which class a location gives, what is handed to the
 * library or the local recording manager, and what is posted back. The recorder takes the place of
 * both libraries, and tests call its stored callbacks to play the part of a running search.
 * Callbacks are available only after Start, and posted results are read only after the log is
 * pumped. The conversion tests need no session, as ConvertRecord works on raw record bytes alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "PlaybackTestSupport.h"
#include "netcommon/Wire.h"
#include "playback/core/LocalRecSearch.h"
#include "playback/core/NetSearch.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"

namespace playbacktest {
namespace {

using netcommon::WriteU16;
using netcommon::WriteU32;

TEST(SearchTest, CreateMakesTheKindOfTheLocation) {
    struct Case {
        int location, fileType;
        bool made;
        int heldFileType;
    };
    // Locations outside 1 to 4 give no object. Location 3 holds file type 2 although 1 was asked
    // for; the others keep the type they were given.
    const Case cases[] = {{0, 2, false, 0}, {5, 2, false, 0}, {-1, 2, false, 0}, {1, 1, true, 1},
                          {2, 4, true, 4},  {4, 2, true, 2},  {3, 1, true, 2}};
    for (const Case& c : cases) {
        std::unique_ptr<CSearch> search(CSearch::Create(c.location, c.fileType));
        ASSERT_EQ(search != nullptr, c.made) << c.location;
        if (!search) continue;
        EXPECT_EQ(search->GetLocation(), c.location);
        EXPECT_EQ(search->GetFileType(), c.heldFileType) << c.location;
        // Only location 3 may give the local search class.
        EXPECT_EQ(dynamic_cast<CLocalRecSearch*>(search.get()) != nullptr, c.location == 3);
    }
}

// The library takes date, record type, channel, seconds, alarm type; the manager the object's own order
// without the alarm type. Channel -1 passes unchanged; Stop twice closes once.
TEST(SearchTest, StartPassesTheLibrariesOrderAndStopClosesOnce) {
    struct Case {
        int location;
        const char* open;
        const char* start;
        const char* stop;
        const char* close;
    };
    // Start below gets channel -1 and record type 1. The library is handed the date first and then
    // "1,-1", while the manager gets "-1,1" ahead of the date and never sees the alarm type 9.
    const Case cases[] = {
        {2, "sfOpen 2,1", "sfStart 2016,5,7,1,-1,0,86399,9", "sfStop", "sfClose"},
        {4, "sfOpen 4,1", "sfStart 2016,5,7,1,-1,0,86399,9", "sfStop", "sfClose"},
        {3, "lsOpen", "lsStart -1,1,2016,5,7,0,86399", "lsStop", "lsClose"},
    };
    for (const Case& c : cases) {
        CRecorderScope scope;
        // An unusual value, so that a 7 from Stop can only have come from the close call.
        Recorded().closeResult = 7;
        std::unique_ptr<CSearch> search(CSearch::Create(c.location, 1));
        EXPECT_EQ(search->Start("DEV01", -1, 1, 2016, 5, 7, 0, 86399, 9), 0);
        EXPECT_EQ(Recorded().devIdno, "DEV01");
        EXPECT_EQ(search->Stop(), 7) << "close result";
        EXPECT_EQ(search->Stop(), 0) << "no handle";
        // The whole list is compared, which also proves that the second Stop made no library call.
        EXPECT_EQ(Recorded().calls, (std::vector<std::string>{c.open, c.start, c.stop, c.close})) << c.location;
    }
}

// The device search of the library answers 1 for a started search: the object reports it as started (0),
// and a refused start (0, already running) as non-zero.
TEST(SearchTest, DeviceSearchStartResultIsNormalised) {
    // The first number is the library's answer and the second what Start must return. The
    // inversion belongs to the device location: for locations 2 and 4 the test above takes the
    // library's 0 as a started search.
    for (auto [library, expected] : {std::pair{1, 0}, std::pair{0, 1}}) {
        CRecorderScope scope;
        Recorded().startResult = library;
        std::unique_ptr<CSearch> search(CSearch::Create(kLocationDevice, kFileTypeRecording));
        EXPECT_EQ(search->Start("DEV01", 0, 0, 2016, 5, 7, 0, 100, 0), expected);
    }
}

TEST(SearchTest, LongIdnoIsCutInsideItsBuffer) {
    CRecorderScope scope;
    CNetSearch search(2, 2);
    search.Start(QString(400, QChar('A')), 0, 0, 2016, 5, 7, 0, 100, 0);
    // Of the 400 characters exactly 259 reach the library, still properly terminated.
    EXPECT_EQ(Recorded().devIdno, std::string(259, 'A'));
}

// Files and states are posted as copies while the search runs; after Stop a late callback posts nothing.
TEST(SearchTest, NetSearchPostsCopiesUntilStopped) {
    CRecorderScope scope;
    CMessageLog log({WM_SEARCH_END, WM_SEARCH_FILE});
    CNetSearch search(2, 2);
    search.SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
    ASSERT_EQ(search.Start("DEV01", 0, 0, 2016, 5, 7, 0, 100, 0), 0);
    SearchFileRecord file{};
    std::strcpy(file.szFile, "/rec/a.mdvx");
    Recorded().sfFile(&file, Recorded().pUser);
    // The caller's record is overwritten before the message is delivered. If the search posted a
    // pointer to this record instead of a copy, the log would show the new text.
    std::strcpy(file.szFile, "changed after the call");
    Recorded().sfMsg(1, 107, Recorded().pUser);
    const auto& posted = log.Pump();
    // The first message is the file and the second the state, in the order of the callbacks. The
    // size is asserted because the lines below index the list.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].message, WM_SEARCH_END);
    EXPECT_EQ(posted[1].wParam, 1u);
    EXPECT_EQ(posted[1].lParam, 107);
    ASSERT_EQ(log.Files().size(), 1u);
    EXPECT_STREQ(log.Files()[0].szFile, "/rec/a.mdvx");

    search.Stop();
    // The search object still exists, so the user value remains valid; what is tested is a
    // callback arriving after Stop, not after destruction.
    Recorded().sfFile(&file, Recorded().pUser);
    Recorded().sfMsg(3, 0, Recorded().pUser);
    // The log accumulates, so the count stays at the two messages from before.
    EXPECT_EQ(log.Pump().size(), 2u) << "nothing after Stop";
}

// Every manager end counts as the normal end, except its failure, which ends the search with code 1.
TEST(SearchTest, LocalSearchEndStates) {
    struct Case {
        int code, value;
        WPARAM state;
        LPARAM posted;
    };
    // The manager's value is not passed on: 12 and 5 both arrive as lParam 0. Code 7 is neither of
    // the two named codes and still counts as a normal end.
    const Case cases[] = {{ARCHIVRA_SEARCH_END, 12, kSearchStateEnd, 0},
                          {ARCHIVRA_SEARCH_FAILED, 0, kSearchStateFailed, 0},
                          {7, 5, kSearchStateEnd, 0}};
    for (const Case& c : cases) {
        CRecorderScope scope;
        CMessageLog log({WM_SEARCH_END});
        CLocalRecSearch search(3);
        search.SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
        search.Start("DEV01", 0, 0, 2016, 5, 7, 0, 100, 0);
        Recorded().lsMsg(c.code, c.value, Recorded().pUser);
        const auto& posted = log.Pump();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wParam, c.state) << c.code;
        EXPECT_EQ(posted[0].lParam, c.posted);
    }
}

// Builds a manager record byte by byte at its field offsets. The record starts zeroed and at most
// 259 path units are written. Only the begin year varies; the end is fixed.
LocalSearchRecord MakeLocal(const std::u16string& path, int beginYear, int channel, int recType, uint32_t size) {
    LocalSearchRecord r{};
    for (size_t i = 0; i < path.size() && i < 259; ++i) WriteU16(r.bytes + ARCHIVRA_SR_PATH + i * 2, path[i]);
    // The eight values follow the SYSTEMTIME order: year, month, day of week, day, hour, minute,
    // second, millisecond. This is 7 May at 10:00:00, and the end below is 10:30:15.
    const uint16_t begin[8] = {static_cast<uint16_t>(beginYear), 5, 0, 7, 10, 0, 0, 0};
    const uint16_t end[8] = {2016, 5, 0, 7, 10, 30, 15, 0};
    for (int i = 0; i < 8; ++i) {
        WriteU16(r.bytes + ARCHIVRA_SR_BEGIN + i * 2, begin[i]);
        WriteU16(r.bytes + ARCHIVRA_SR_END + i * 2, end[i]);
    }
    WriteU32(r.bytes + ARCHIVRA_SR_CHANNEL, static_cast<uint32_t>(channel));
    WriteU32(r.bytes + ARCHIVRA_SR_RECTYPE, static_cast<uint32_t>(recType));
    WriteU32(r.bytes + ARCHIVRA_SR_SIZE, size);
    return r;
}

TEST(SearchTest, LocalRecordConverts) {
    const LocalSearchRecord local = MakeLocal(u"/home/u/rec/DEV01/ch2.mdvx", 2016, 2, 1, 123456);
    const SearchFileRecord r = CLocalRecSearch::ConvertRecord(local.bytes);
    EXPECT_STREQ(r.szFile, "/home/u/rec/DEV01/ch2.mdvx");
    EXPECT_EQ((std::tuple{r.nYear, r.nMonth, r.nDay}), (std::tuple{2016, 5, 7}));
    // 10:00:00 is 10 * 3600 = 36000 s, and 10:30:15 adds 1800 + 15 to make 37815 s.
    EXPECT_EQ(r.nBegSeconds, 36000);
    EXPECT_EQ(r.nEndSeconds, 37815);
    EXPECT_EQ(FileChannel(r), 2);
    EXPECT_EQ(FileRecordType(r), 1);
    EXPECT_EQ(r.nFileSize, 123456);
    EXPECT_EQ(r.szDevIdno[0], '\0') << "the condition pane writes the IDNO";
}

// A begin year below 1900 (and a begin that is no calendar time) is time 0; a 259-unit path is cut to 251.
TEST(SearchTest, LocalRecordEdges) {
    // Time 0 is a different local date and hour in each time zone, even the last day of 1969 west
    // of Greenwich, so the expected values are computed rather than written down.
    const time_t zero = 0;
    std::tm t{};
    localtime_r(&zero, &t);
    // 1899 is the last year below the limit, and 0 is what an unfilled record would hold.
    for (int year : {1899, 0}) {
        const SearchFileRecord r = CLocalRecSearch::ConvertRecord(MakeLocal(u"x", year, 0, 0, 0).bytes);
        EXPECT_EQ((std::tuple{r.nYear, r.nMonth, r.nDay}), (std::tuple{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday}));
        EXPECT_EQ(r.nBegSeconds, t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec);
    }
    // 300 units are asked for, MakeLocal stores 259 of them, and the conversion keeps 251.
    const SearchFileRecord r =
        CLocalRecSearch::ConvertRecord(MakeLocal(std::u16string(300, u'p'), 2016, 0, 0, 0).bytes);
    EXPECT_EQ(std::strlen(r.szFile), 251u);
}

TEST(SearchTest, LocalFilesArePostedWithoutIdno) {
    CRecorderScope scope;
    CMessageLog log({WM_SEARCH_FILE});
    CLocalRecSearch search(3);
    search.SetNotify(log.Hwnd(), WM_SEARCH_END, WM_SEARCH_FILE);
    search.Start("DEV01", 0, 0, 2016, 5, 7, 0, 86399, 0);
    const LocalSearchRecord local = MakeLocal(u"/r/a.mdvx", 2016, 1, 0, 10);
    // The data callback takes the manager's raw record; the search converts it and posts a new
    // SearchFileRecord, which the log takes over and frees.
    Recorded().lsData(&local, Recorded().pUser);
    log.Pump();
    ASSERT_EQ(log.Files().size(), 1u);
    EXPECT_STREQ(log.Files()[0].szFile, "/r/a.mdvx");
}

}  // namespace
}  // namespace playbacktest
