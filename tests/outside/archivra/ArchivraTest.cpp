/*
 * Tests the recording library through its C calls: a video fixture is recorded below a temporary
 * root, found again by searches, and one result is read and played with the FRAMIX calls. The
 * fixture class starts the library on a new root for each test, and its Record and Search helpers
 * each take a handle from opening to closing. Callbacks reach the tests through a user pointer to
 * an object that must live until the callback is cleared or the search has been stopped; what they
 * collect is guarded by a mutex or atomic, as a search runs on a thread of its own. A recording
 * has no file until its first key frame, so the order of the input matters.
 */
#include "archivra/archivra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "TempDir.h"
#include "TestSurface.h"
#include "VideoFixture.h"
#include "framix/framix.h"
#include "netcommon/FrameTypes.h"
#include "platform/CodePage.h"
#include "platform/Time.h"
#include "WaitUntil.h"

using testsupport::TempDir;

namespace {

// A head of 40 bytes, zero but for the tag and two ones. Record sends it as kFrameTypeHead ahead
// of all pictures.
std::vector<uint8_t> StreamHead() {
    std::vector<uint8_t> head(40, 0);
    std::memcpy(head.data(), "KVSH", 4);
    head[4] = 1;
    head[6] = 1;
    return head;
}

// Puts the value together byte by byte, so neither the alignment of the record nor the byte order
// of the machine matters. The top byte is widened first, because 0x80 or more shifted by 24 does
// not fit a signed int.
uint32_t Le32(const LocalSearchRecord& r, size_t at) {
    return r.bytes[at] | (r.bytes[at + 1] << 8) | (r.bytes[at + 2] << 16) |
           (static_cast<uint32_t>(r.bytes[at + 3]) << 24);
}

uint16_t Le16(const LocalSearchRecord& r, size_t at) {
    return static_cast<uint16_t>(r.bytes[at] | (r.bytes[at + 1] << 8));
}

// The path field is UTF-16 and reaches up to ARCHIVRA_SR_BEGIN. Reading ends at a zero or at that
// border, so a path that fills the field does not run on into the time.
std::string PathOf(const LocalSearchRecord& r) {
    std::u16string text;
    for (size_t at = ARCHIVRA_SR_PATH; at < ARCHIVRA_SR_BEGIN && Le16(r, at) != 0; at += 2) text += Le16(r, at);
    return platform::Utf16ToUtf8(text);
}

struct Messages {
    std::mutex lock;
    std::vector<int> codes;
    // Returns a copy made under the lock, so a test can compare it while messages may still come
    // in.
    std::vector<int> Codes() {
        std::lock_guard<std::mutex> guard(lock);
        return codes;
    }
};

void OnRecordMessage(int code, int, void* user) {
    auto* messages = static_cast<Messages*>(user);
    std::lock_guard<std::mutex> guard(messages->lock);
    messages->codes.push_back(code);
}

// Filled by the two search callbacks. It lives on the stack of Search, which therefore stops and
// closes the search before returning.
struct SearchResult {
    std::mutex lock;
    std::vector<LocalSearchRecord> records;
    std::vector<int> ends;  // code, value
    std::atomic<bool> done{false};
};

void OnSearchData(const LocalSearchRecord* record, void* user) {
    auto* result = static_cast<SearchResult*>(user);
    std::lock_guard<std::mutex> guard(result->lock);
    result->records.push_back(*record);
}

void OnSearchMessage(int code, int value, void* user) {
    auto* result = static_cast<SearchResult*>(user);
    {
        std::lock_guard<std::mutex> guard(result->lock);
        result->ends = {code, value};
    }
    // Set last, after the code and value are stored and the lock is free: whoever sees `done` also
    // finds `ends` filled.
    result->done = true;
}

class Archivra : public ::testing::Test {
protected:
    // FRAMIX is started once for the suite, ARCHIVRA anew around each test.
    static void SetUpTestSuite() { ASSERT_NE(FRAMIX_Initialize(0), nullptr); }

    void SetUp() override {
        m_units = testsupport::LoadAccessUnits(testsupport::VideoFixturePath("quadrants_cif.h264"));
        ASSERT_EQ(static_cast<int>(m_units.size()), testsupport::kQuadrantFrames);
        // The slash at the end is needed: tests append folder names straight to m_root and cut it
        // off by its length.
        m_root = m_dir.Path().string() + "/demo_127.0.0.1/";
        ASSERT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(m_root).c_str(), 0, 0, 0), 0);
    }
    void TearDown() override { ARCHIVRA_UnInitialize(); }

    // Records the fixture (the head, two frames before its key frame, then every frame); the file's path.
    std::string Record(const char16_t* idno, int channel, int kind, Messages& messages) {
        void* rec = nullptr;
        EXPECT_EQ(ARCHIVRA_OpenRecHandle(idno, 7, channel, kind, &rec), 0);
        // Set before the first input, so the message about the new file is not missed.
        EXPECT_EQ(ARCHIVRA_SetRecMsgCB(rec, &messages, &OnRecordMessage), 0);
        const auto head = StreamHead();
        EXPECT_EQ(ARCHIVRA_InputRecData(rec, head.data(), static_cast<int>(head.size()), kFrameTypeHead, 0, 0), 0);
        // Unit 1 stands for a stream joined in the middle: such frames are accepted with 0 but
        // start no file.
        const auto& late = m_units[1].bytes;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(ARCHIVRA_InputRecData(rec, late.data(), static_cast<int>(late.size()), kFrameTypeOther, 0, 0), 0);
        char16_t name[260];
        // Filled with 'x' so that an empty name can only come from the call itself.
        std::fill(std::begin(name), std::end(name), u'x');
        EXPECT_EQ(ARCHIVRA_GetFileName(rec, name), 0);
        EXPECT_EQ(name[0], u'\0');  // no file before the key frame
        for (size_t i = 0; i < m_units.size(); ++i) {
            const auto& unit = m_units[i];
            EXPECT_EQ(ARCHIVRA_InputRecData(rec, unit.bytes.data(), static_cast<int>(unit.bytes.size()),
                                            unit.key ? kFrameTypeKey : kFrameTypeOther, static_cast<int>(i) * 40, 0),
                      0);
        }
        // The name is asked for while the file is still open. The test that reads the finished
        // file takes its path from the search record instead.
        EXPECT_EQ(ARCHIVRA_GetFileName(rec, name), 0);
        const std::string writing = platform::Utf16ToUtf8(name);
        EXPECT_TRUE(std::filesystem::exists(writing)) << writing;
        // Cleared before the close, so `messages` holds only what the input caused.
        EXPECT_EQ(ARCHIVRA_SetRecMsgCB(rec, nullptr, nullptr), 0);
        EXPECT_EQ(ARCHIVRA_CloseRecHandle(rec), 0);
        EXPECT_EQ(ARCHIVRA_CloseRecHandle(rec), 1);  // gone
        return writing;
    }

    // Runs one search to its end message and returns its records. -1 as channel or type matches
    // all of them; begin and end are seconds of the day, 86399 being 23:59:59. With `ends` the
    // caller also gets the code and value of the message.
    static std::vector<LocalSearchRecord> Search(const char16_t* idno, int channel, int recType, const SYSTEMTIME& day,
                                                 int begin = 0, int end = 86399, std::vector<int>* ends = nullptr) {
        SearchResult result;
        void* search = nullptr;
        EXPECT_EQ(ARCHIVRA_OpenSearchHandle(&search), 0);
        EXPECT_EQ(ARCHIVRA_SetSearchMsgCB(search, &result, &OnSearchMessage), 0);
        EXPECT_EQ(ARCHIVRA_SetSearchDataCB(search, &result, &OnSearchData), 0);
        EXPECT_EQ(ARCHIVRA_StartSearch(search, idno, channel, recType, day.wYear, day.wMonth, day.wDay, begin, end), 0);
        testsupport::WaitUntil([&] { return result.done.load(); });
        // WaitUntil may also give up; this tells a search that never ended from one that found
        // nothing.
        EXPECT_TRUE(result.done);
        EXPECT_EQ(ARCHIVRA_StopSearch(search), 0);
        EXPECT_EQ(ARCHIVRA_CloseSearchHandle(search), 0);
        std::lock_guard<std::mutex> guard(result.lock);
        if (ends != nullptr) *ends = result.ends;
        return result.records;
    }

    TempDir m_dir;
    std::string m_root;
    std::vector<testsupport::AccessUnit> m_units;
};

SYSTEMTIME Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

}  // namespace

TEST(ArchivraLifeCycle, InitializeMakesTheRecordingRootAndTheCallsRepeat) {
    TempDir dir;
    // Backslashes on purpose: the root must come out as a plain folder of that name, not as a file
    // name with backslashes in it.
    const std::string root = dir.Path().string() + "\\demo_127.0.0.1\\";
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, u"", 0, 0, 0), 1);
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(root).c_str(), 0, 0, 0), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "demo_127.0.0.1"));
    EXPECT_EQ(ARCHIVRA_SetLanguage(u"english"), 0);
    EXPECT_EQ(ARCHIVRA_SetLanguage(nullptr), 1);
    EXPECT_EQ(ARCHIVRA_UnInitialize(), 0);
    EXPECT_EQ(ARCHIVRA_UnInitialize(), 0);
    // A root that cannot be made: below a file.
    const std::string file = (dir / "file").string();
    testsupport::WriteFile(file, "x");
    EXPECT_EQ(ARCHIVRA_Initialize(nullptr, platform::Utf8ToUtf16(file + "/below/").c_str(), 0, 0, 0), 1);
    // Without a root nothing opens a window.
    int deleted = 7;
    EXPECT_EQ(ARCHIVRA_ManageRec(nullptr, &deleted), 1);
    EXPECT_EQ(deleted, 0);
}

TEST_F(Archivra, ARecordingIsAFramixFileUnderRootIdnoAndDayThatTheSearchFinds) {
    Messages messages;
    const SYSTEMTIME day = Today();
    const std::string writing = Record(u"10051", 2, 0, messages);
    EXPECT_EQ(messages.Codes(), std::vector<int>{ARCHIVRA_REC_OK});  // once, not per frame
    char folder[32];
    std::snprintf(folder, sizeof folder, "%04d-%02d-%02d/", day.wYear, day.wMonth, day.wDay);
    // A result of 0 from rfind with start 0 means that the path begins with this prefix. The
    // folder is padded with zeros, such as 2024-03-05/.
    EXPECT_EQ(writing.rfind(m_root + "10051/" + folder, 0), 0u) << writing;

    std::vector<int> ends;
    const auto found = Search(u"10051", 2, 0, day, 0, 86399, &ends);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(ends, (std::vector<int>{ARCHIVRA_SEARCH_END, 1}));
    const LocalSearchRecord& record = found.front();
    const std::string path = PathOf(record);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(Le32(record, ARCHIVRA_SR_CHANNEL), 2u);
    EXPECT_EQ(Le32(record, ARCHIVRA_SR_RECTYPE), 0u);
    EXPECT_EQ(Le32(record, ARCHIVRA_SR_SIZE), std::filesystem::file_size(path));
    // The times are laid out like SYSTEMTIME, in 16-bit fields: year at 0, month at 2, day at 6,
    // hour at 8, minute at 10, second at 12.
    EXPECT_EQ(Le16(record, ARCHIVRA_SR_BEGIN), day.wYear);
    EXPECT_EQ(Le16(record, ARCHIVRA_SR_BEGIN + 6), day.wDay);
    // Seconds of the day: 10:02:05 gives 36000 + 120 + 5 = 36125.
    const int begin = Le16(record, ARCHIVRA_SR_BEGIN + 8) * 3600 + Le16(record, ARCHIVRA_SR_BEGIN + 10) * 60 +
                      Le16(record, ARCHIVRA_SR_BEGIN + 12);
    const int end = Le16(record, ARCHIVRA_SR_END + 8) * 3600 + Le16(record, ARCHIVRA_SR_END + 10) * 60 +
                    Le16(record, ARCHIVRA_SR_END + 12);
    EXPECT_LE(begin, end);
    // The frames are fed without waiting, so begin and end lie close together.
    EXPECT_LE(end - begin, 5);

    // The file holds every frame from the key frame on, and plays.
    DecoderHandle* reader = nullptr;
    ASSERT_EQ(FRAMIX_OpenReader(nullptr, &reader, path.c_str()), 0);
    RecFileInfo info{};
    ASSERT_EQ(FRAMIX_ReadFileInfo(reader, &info), 0);
    EXPECT_EQ(info.nChannel, 2);
    // Exactly the fixture's frames: the two sent ahead of the key frame are not in the file.
    EXPECT_EQ(info.nLastValue, testsupport::kQuadrantFrames);
    ASSERT_EQ(FRAMIX_CloseReader(reader), 0);

    testsupport::TestSurface surface;
    const HWND window = surface.AddWindow(176, 144);
    DecoderHandle* play = nullptr;
    ASSERT_EQ(FRAMIX_OpenPlayHandle(nullptr, &play), 0);
    ASSERT_EQ(FRAMIX_SetPlayWnd(play, window), 0);
    ASSERT_EQ(FRAMIX_OpenFile(play, path.c_str(), 0), 0);
    ASSERT_EQ(FRAMIX_SetPlayRate(play, 4), 0);
    ASSERT_EQ(FRAMIX_Play(play), 0);
    EXPECT_TRUE(surface.WaitPresented(window, 5));
    EXPECT_EQ(FRAMIX_ClosePlayHandle(play), 0);
}

TEST_F(Archivra, SearchFiltersByChannelTypeAndTimeAndEndsWithOneMessage) {
    Messages messages;
    const SYSTEMTIME day = Today();
    Record(u"D1", 0, 0, messages);
    Record(u"D1", 1, 1, messages);  // a timed recording is named as an alarm recording
    Record(u"D2", 0, 0, messages);
    Record(u"D1", 10, 0, messages);  // a channel number of two digits
    // Taken from `day`, which was read before the recordings. The last case starts its search ten
    // seconds later, past them all.
    const int now = day.wHour * 3600 + day.wMinute * 60 + day.wSecond;
    // D1 has three recordings: channels 0 and 10 of type 0 and channel 1 of type 1; the one of D2
    // must never count. The case {1, 0} expects none, which also shows that channel 10 is not
    // taken for channel 1 by its first digit.
    struct Case {
        int channel;
        int recType;
        int begin;
        int end;
        size_t count;
    } cases[] = {
        {-1, -1, 0, 86399, 3}, {0, -1, 0, 86399, 1}, {1, 1, 0, 86399, 1},          {1, 0, 0, 86399, 0},
        {3, -1, 0, 86399, 0},  {10, 0, 0, 86399, 1}, {-1, -1, now + 10, 86399, 0},
    };
    for (const Case& c : cases) {
        const auto found = Search(u"D1", c.channel, c.recType, day, c.begin, c.end);
        EXPECT_EQ(found.size(), c.count) << c.channel << " " << c.recType << " " << c.begin;
    }
    SYSTEMTIME other = day;
    // Another day of the same month that is in every month: the 2nd on the 1st, else the 1st.
    other.wDay = day.wDay == 1 ? 2 : 1;
    EXPECT_TRUE(Search(u"D1", -1, -1, other).empty());
    // Not initialised: the search fails with its one message.
    ARCHIVRA_UnInitialize();
    std::vector<int> ends;
    EXPECT_TRUE(Search(u"D1", -1, -1, day, 0, 86399, &ends).empty());
    EXPECT_EQ(ends, (std::vector<int>{ARCHIVRA_SEARCH_FAILED, 0}));
}

// A search stopped from inside its own data callback: the stop returns, and neither another record nor the end
// message follows.
TEST_F(Archivra, ASearchStoppedFromItsOwnCallbackSendsNothingMore) {
    Messages messages;
    const SYSTEMTIME day = Today();
    Record(u"D1", 0, 0, messages);
    // The second recording gives the search another record that it must hold back after the stop.
    Record(u"D1", 1, 0, messages);
    // `stopped` stays -1 until the inner stop has returned, so waiting for it to change shows that
    // the call does not wait for the thread it runs on.
    struct SelfStop {
        void* search = nullptr;
        std::atomic<int> records{0};
        std::atomic<int> ends{0};
        std::atomic<int> stopped{-1};
        static void OnData(const LocalSearchRecord*, void* user) {
            auto* self = static_cast<SelfStop*>(user);
            // fetch_add gives the count before the addition, so only the first record stops the
            // search; a further one would still be counted and fail the test.
            if (self->records.fetch_add(1) == 0) self->stopped = ARCHIVRA_StopSearch(self->search);
        }
        static void OnMessage(int, int, void* user) { ++static_cast<SelfStop*>(user)->ends; }
    } run;
    // The handle is stored in `run` before the search starts, so the callback finds it there.
    ASSERT_EQ(ARCHIVRA_OpenSearchHandle(&run.search), 0);
    EXPECT_EQ(ARCHIVRA_SetSearchMsgCB(run.search, &run, &SelfStop::OnMessage), 0);
    EXPECT_EQ(ARCHIVRA_SetSearchDataCB(run.search, &run, &SelfStop::OnData), 0);
    ASSERT_EQ(ARCHIVRA_StartSearch(run.search, u"D1", -1, -1, day.wYear, day.wMonth, day.wDay, 0, 86399), 0);
    testsupport::WaitUntil([&] { return run.stopped.load() != -1; });
    EXPECT_EQ(run.stopped.load(), 0);
    // Called from outside the search thread, this stop can wait for it. Only then are the two
    // counts below final.
    EXPECT_EQ(ARCHIVRA_StopSearch(run.search), 0);  // waits for its thread
    EXPECT_EQ(run.records.load(), 1);
    EXPECT_EQ(run.ends.load(), 0);
    EXPECT_EQ(ARCHIVRA_CloseSearchHandle(run.search), 0);
}

TEST_F(Archivra, DeviceFoldersStayBelowTheRoot) {
    // Used as they are, the first two would climb out of the root, the third would add folder
    // levels by both kinds of separator, and the last begins with a dot.
    const char16_t* idnos[] = {u"../../escape", u"..", u"a/b\\c", u".hidden"};
    for (const char16_t* idno : idnos) {
        Messages messages;
        const std::string path = Record(idno, 0, 0, messages);
        // Resolves ".." and links before the comparison; the root is resolved too, as the
        // temporary folder may itself lie behind a link.
        const std::string real = std::filesystem::weakly_canonical(path).string();
        EXPECT_EQ(real.rfind(std::filesystem::weakly_canonical(m_root).string(), 0), 0u) << path;
        const std::string below = path.substr(m_root.size());
        EXPECT_EQ(std::count(below.begin(), below.end(), '/'), 2) << path;  // IDNO/day/name
    }
}

TEST_F(Archivra, FailuresAreReportedOnceAndAKeyFrameTriesAgain) {
    // The device folder's place is taken by a file: the file cannot be made.
    testsupport::WriteFile(m_root + "BLOCKED", "x");
    Messages messages;
    void* rec = nullptr;
    ASSERT_EQ(ARCHIVRA_OpenRecHandle(u"BLOCKED", 0, 0, 0, &rec), 0);
    ASSERT_EQ(ARCHIVRA_SetRecMsgCB(rec, &messages, &OnRecordMessage), 0);
    const auto& key = m_units[0].bytes;
    // Each key frame tries to make the file again and fails with 1, but the three failures give
    // one message.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ARCHIVRA_InputRecData(rec, key.data(), static_cast<int>(key.size()), kFrameTypeKey, 0, 0), 1);
    EXPECT_EQ(messages.Codes(), std::vector<int>{ARCHIVRA_REC_FILE_ERROR});
    std::filesystem::remove(m_root + "BLOCKED");
    // With the obstacle gone the same handle recovers at its next key frame, and the change from
    // failure to success is reported.
    EXPECT_EQ(ARCHIVRA_InputRecData(rec, key.data(), static_cast<int>(key.size()), kFrameTypeKey, 0, 0), 0);
    EXPECT_EQ(messages.Codes(), (std::vector<int>{ARCHIVRA_REC_FILE_ERROR, ARCHIVRA_REC_OK}));
    // A cleared callback hears nothing more.
    ASSERT_EQ(ARCHIVRA_SetRecMsgCB(rec, nullptr, nullptr), 0);
    ASSERT_EQ(ARCHIVRA_CloseRecHandle(rec), 0);

    // A channel that a record name cannot hold (its number would take three digits).
    Messages far;
    ASSERT_EQ(ARCHIVRA_OpenRecHandle(u"D9", 0, 99, 0, &rec), 0);
    ASSERT_EQ(ARCHIVRA_SetRecMsgCB(rec, &far, &OnRecordMessage), 0);
    EXPECT_EQ(ARCHIVRA_InputRecData(rec, key.data(), static_cast<int>(key.size()), kFrameTypeKey, 0, 0), 1);
    EXPECT_EQ(far.Codes(), std::vector<int>{ARCHIVRA_REC_NO_NAME});
    ASSERT_EQ(ARCHIVRA_CloseRecHandle(rec), 0);

    // Bad arguments and unknown handles.
    int unknown = 0;
    char16_t name[260];
    EXPECT_EQ(ARCHIVRA_OpenRecHandle(nullptr, 0, 0, 0, &rec), 1);
    // `rec` still held the handle closed above; a failed open sets it to null, so no stale handle
    // is left behind.
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(ARCHIVRA_InputRecData(&unknown, key.data(), 4, kFrameTypeKey, 0, 0), 1);
    EXPECT_EQ(ARCHIVRA_GetFileName(&unknown, name), 1);
    EXPECT_EQ(ARCHIVRA_SetRecMsgCB(&unknown, nullptr, nullptr), 1);
    EXPECT_EQ(ARCHIVRA_StopSearch(&unknown), 1);
    EXPECT_EQ(ARCHIVRA_CloseSearchHandle(&unknown), 1);
}
