// The query handles and the vehicle track queries against the simulated platform.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "PlatSim.h"
#include "SimLogin.h"
#include "linkara/linkara.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"

using namespace netcommon;
using namespace platsim;

namespace {

// What the three query callbacks received.
class QueryLog {
public:
    // Callback for every query kind here; the user pointer must be a live QueryLog, so each test
    // passes the log's address when it registers the callback. The notify wakes WaitMsg, and it is
    // the only one: stored rows and counts wake nobody.
    static void Msg(int msg, int param, void* user) {
        auto* self = static_cast<QueryLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_msgs.emplace_back(msg, param);
        self->m_changed.notify_all();
    }
    static void Data(const void* record, void* user) {
        auto* self = static_cast<QueryLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        // Takes the first 16 bytes of the record, then cuts the text at its first zero byte, so a
        // 40-byte record made from "task1" is stored as "task1". At least 16 bytes must be
        // readable at the address, and longer texts are kept only up to 16 characters.
        self->m_data.push_back(std::string(static_cast<const char*>(record), 16).c_str());
    }
    static void CustomData(const void* record, int frameLength, void* user) {
        // Data takes and releases the lock itself, so this call has to come before the lock below.
        // The mutex is not recursive; calling Data while holding it would deadlock.
        Data(record, user);
        auto* self = static_cast<QueryLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_frameLengths.push_back(frameLength);
    }
    static void CountByValue(intptr_t count, void* user) {
        auto* self = static_cast<QueryLog*>(user);
        std::lock_guard<std::mutex> lock(self->m_lock);
        self->m_counts.push_back(static_cast<int>(count));
    }
    static void CountByAddress(intptr_t count, void* user) {
        // Here the argument is not the count but the address of a four-byte count, which is read
        // out before the value is stored. Registering this for a query that passes the count by
        // value would dereference a small number such as 2.
        CountByValue(static_cast<int32_t>(ReadU32(reinterpret_cast<const uint8_t*>(count))), user);
    }
    bool WaitMsg() {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate makes this return at once if a message arrived before the wait began, and
        // ignores spurious wakeups. False means that nothing came within kSimWaitMs. A successful
        // query reports its end after its rows, so tests wait here first and only then read counts
        // and texts.
        return m_changed.wait_for(lock, std::chrono::milliseconds(kSimWaitMs), [&] { return !m_msgs.empty(); });
    }
    // Returns a copy made under the lock, so a test can compare it while callbacks may still be
    // adding entries. The other getters work the same way.
    std::vector<std::pair<int, int>> Msgs() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_msgs;
    }
    std::vector<std::string> DataTexts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_data;
    }
    std::vector<int> Counts() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts;
    }
    std::vector<int> FrameLengths() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frameLengths;
    }

private:
    // Guards the four vectors below, which the callbacks fill and the test body reads.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_msgs;
    std::vector<std::string> m_data;
    std::vector<int> m_counts;
    std::vector<int> m_frameLengths;
};

// Builds a record of exactly the given size, zero-filled with the text at the front; the zeros
// after the text are what let Data find its end.
std::vector<uint8_t> Record(const std::string& text, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    WriteText(bytes.data(), size, text, size);
    return bytes;
}

std::vector<uint8_t> CountRecord(uint32_t count) {
    std::vector<uint8_t> bytes(4, 0);
    WriteU32(bytes.data(), count);
    return bytes;
}

// The message and parameter that mark a normal end. Failures in these tests arrive as message 1
// with a code as the parameter.
const std::pair<int, int> kEnd{3, 0};

}  // namespace

class QueryTest : public SimLoginTest {};

TEST_F(QueryTest, DownloadTaskQuerySendsItsBodyAndPassesTheCountByValue) {
    Begin(2);
    // The request has sub-type 26, the count record repeats 26 and the rows carry 27. The row with
    // type 99 belongs to neither, and the expected texts below show that it must not reach the
    // data callback.
    m_sim->UserData().SetQueryRecords(
        26, {{26, CountRecord(2)}, {27, Record("task1", 40)}, {27, Record("task2", 40)}, {99, Record("other", 40)}});
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_OpenDloadTaskQuery(&handle, 40, 20), 0);
    QueryLog log;
    LINKARA_SetDloadTaskQueryMsgCB(handle, &log, &QueryLog::Msg);
    LINKARA_SetDloadTaskQueryDataCB(handle, &log, &QueryLog::Data);
    LINKARA_SetDloadTaskQueryCountCB(handle, &log, &QueryLog::CountByValue);
    char ids[1][32] = {"DEV1"};
    ASSERT_EQ(LINKARA_StartDloadTaskQuery(handle, ids, 1, 2, "", nullptr, nullptr), 0);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{kEnd}));
    EXPECT_EQ(log.Counts(), (std::vector<int>{2}));
    EXPECT_EQ(log.DataTexts(), (std::vector<std::string>{"task1", "task2"}));
    const std::vector<uint8_t> body = m_sim->UserData().LastBody(4, 26);
    // A fixed part of 304 bytes plus 32 for each device id: 304 + 32 = 336 for the single id,
    // which is why "DEV1" is read at offset 304.
    ASSERT_EQ(body.size(), 336u);
    EXPECT_EQ(ReadU32(&body[0]), 1u);
    EXPECT_EQ(ReadU32(&body[4]), 2u);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 8, body.begin() + 264), std::vector<uint8_t>(256, 0));
    // These two values were given when the handle was opened, not at the start call, so the handle
    // has to keep them until the request is built.
    EXPECT_EQ(ReadU32(&body[296]), 40u);
    EXPECT_EQ(ReadU32(&body[300]), 20u);
    EXPECT_EQ(ReadText(&body[304], 32), "DEV1");
    // A finished query refuses a new start until it is stopped.
    EXPECT_EQ(LINKARA_StartDloadTaskQuery(handle, ids, 1, 2, "", nullptr, nullptr), 1);
    EXPECT_EQ(LINKARA_StopDloadTaskQuery(handle), 0);
    EXPECT_EQ(LINKARA_StopDloadTaskQuery(handle), 1);
    EXPECT_EQ(LINKARA_CloseDloadTaskQuery(handle), 0);
}

TEST_F(QueryTest, AlarmQueryLaysOutTypesAndIdsAndPassesTheCountByAddress) {
    Begin(2);
    m_sim->UserData().SetQueryRecords(3, {{20, CountRecord(1)}, {4, Record("alarm", 748)}});
    void* handle = nullptr;
    LINKARA_OpenAlarmQuery(&handle, 0, 0);
    QueryLog log;
    LINKARA_SetAlarmQueryMsgCB(handle, &log, &QueryLog::Msg);
    LINKARA_SetAlarmQueryDataCB(handle, &log, &QueryLog::Data);
    LINKARA_SetAlarmQueryCountCB(handle, &log, &QueryLog::CountByAddress);
    char ids[3][32] = {"A1", "A2", "A3"};
    const int types[2] = {17, 67};
    ASSERT_EQ(LINKARA_StartAlarmQuery(handle, ids, 3, types, 2, nullptr, nullptr), 0);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{kEnd}));
    EXPECT_EQ(log.Counts(), (std::vector<int>{1}));
    EXPECT_EQ(log.DataTexts(), (std::vector<std::string>{"alarm"}));
    const std::vector<uint8_t> body = m_sim->UserData().LastBody(4, 3);
    // 48 fixed bytes, then two types of 4 bytes, then three ids of 32 bytes. The types therefore
    // sit at 48 and 52, the ids start at 56, and the third is at 56 + 64 = 120.
    ASSERT_EQ(body.size(), 48u + 8 + 96);
    EXPECT_EQ(ReadU32(&body[48]), 17u);
    EXPECT_EQ(ReadU32(&body[52]), 67u);
    EXPECT_EQ(ReadText(&body[56], 32), "A1");
    EXPECT_EQ(ReadText(&body[120], 32), "A3");
    LINKARA_CloseAlarmQuery(handle);
}

TEST_F(QueryTest, CustomQueryTextLimitAndFrameLength) {
    Begin(2);
    void* handle = nullptr;
    LINKARA_OpenQueryCustom(&handle);
    // The text field holds 1024 bytes including its terminator, so 1024 characters are refused and
    // the 1023 used further down are the longest accepted. A null text is refused too, and the
    // request count of 0 shows that neither call sent anything.
    EXPECT_EQ(LINKARA_StartCustomQuery(handle, nullptr, 0, 1, std::string(1024, 'q').c_str(), "ab"), 1);
    EXPECT_EQ(LINKARA_StartCustomQuery(handle, nullptr, 0, 1, nullptr, "ab"), 1);
    EXPECT_EQ(m_sim->UserData().RequestCount(4, 20), 0);

    // A short row (10 bytes) reads as zeros past what arrived; the frame length counts the 16 head bytes.
    m_sim->UserData().SetQueryRecords(20, {{24, CountRecord(2)}, {25, Record("row1", 100)}, {25, Record("row2", 10)}});
    QueryLog log;
    LINKARA_SetCustomMsgCB(handle, &log, &QueryLog::Msg);
    LINKARA_SetCustomDataCB(handle, nullptr, &QueryLog::CustomData);  // the custom query needs no user pointer
    // Replaces the null user pointer set just above. This must happen before the start, because
    // CustomData dereferences the pointer for each row.
    LINKARA_SetCustomDataCB(handle, &log, &QueryLog::CustomData);
    LINKARA_SetCustomCountCB(handle, &log, &QueryLog::CountByValue);
    const int ids[2] = {7, 8};
    const std::string text(1023, 'q');
    ASSERT_EQ(LINKARA_StartCustomQuery(handle, ids, 2, 5, text.c_str(), "abcd"), 0);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{kEnd}));
    // 100 + 16 = 116 for the full row and 10 + 16 = 26 for the short one.
    EXPECT_EQ(log.FrameLengths(), (std::vector<int>{116, 26}));
    EXPECT_EQ(log.Counts(), (std::vector<int>{2}));
    const std::vector<uint8_t> body = m_sim->UserData().LastBody(4, 20);
    // The id count sits at 1032 and the ids follow from 1036, four bytes each, so two ids end the
    // body at 1044 and the second is read at 1040.
    ASSERT_EQ(body.size(), 1036u + 8);
    // The field is four bytes wide and keeps room for the terminator, so "abcd" arrives as "abc".
    EXPECT_EQ(ReadText(&body[0], 4), "abc");
    EXPECT_EQ(ReadU32(&body[4]), 5u);
    EXPECT_EQ(ReadText(&body[8], 1024), text);
    EXPECT_EQ(ReadU32(&body[1032]), 2u);
    EXPECT_EQ(ReadU32(&body[1040]), 8u);
    LINKARA_CloseCustomQuery(handle);
}

TEST_F(QueryTest, FailuresAreReportedOnceWithTheirCodes) {
    Begin(2);
    // Refused: once, with the result byte.
    m_sim->UserData().ForceResult(4, 14, 5, 100);
    void* handle = nullptr;
    LINKARA_OpenUsrLogQuery(&handle);
    QueryLog refused;
    LINKARA_SetUsrLogMsgCB(handle, &refused, &QueryLog::Msg);
    const int ids[1] = {3};
    ASSERT_EQ(LINKARA_StartUsrLogQuery(handle, ids, 1, nullptr, nullptr), 0);
    ASSERT_TRUE(refused.WaitMsg());
    // The return values run opposite to the download task query: the first stop gives 1 and the
    // repeated one 0. The messages are read only after both stops, so a second report delivered by
    // then would fail the test.
    EXPECT_EQ(LINKARA_StopUsrLogQuery(handle), 1);
    EXPECT_EQ(LINKARA_StopUsrLogQuery(handle), 0);
    EXPECT_EQ(refused.Msgs(), (std::vector<std::pair<int, int>>{{1, 5}}));
    // A refusal is a final answer and is not retried, unlike the missing reply below, which leads
    // to two requests.
    EXPECT_EQ(m_sim->UserData().RequestCount(4, 14), 1);
    LINKARA_CloseUsrLogQuery(handle);

    // No reply header: two tries, then 101.
    m_sim->UserData().DropRequests(4, 11, 100);
    LINKARA_TPOpenTransPortData(&handle, 0, 0);
    QueryLog dropped;
    LINKARA_TPSetTransPortMsgCB(handle, &dropped, &QueryLog::Msg);
    ASSERT_EQ(LINKARA_TPStartTransPort(handle, nullptr, 0, 1, nullptr, nullptr), 0);
    ASSERT_TRUE(dropped.WaitMsg());
    LINKARA_TPStopTransPort(handle);
    EXPECT_EQ(dropped.Msgs(), (std::vector<std::pair<int, int>>{{1, 101}}));
    EXPECT_EQ(m_sim->UserData().RequestCount(4, 11), 2);
    LINKARA_TPCloseTransPort(handle);
}

TEST_F(QueryTest, SilentAnswerEndsWith110AfterHeartbeats) {
    Begin(2);
    NetTiming timing = ScaledNetTiming(10);
    // Silence ends the query after 600 ms while heartbeats are due every 50 ms, which leaves room
    // for about twelve. The check below asks for only two, so a slow machine does not fail it.
    timing.dataSilenceMs = 600;
    timing.queryHeartbeatMs = 50;
    SetNetTiming(timing);
    m_sim->UserData().HoldQuery(3, true);
    void* handle = nullptr;
    LINKARA_OpenAlarmQuery(&handle, 0, 0);
    QueryLog log;
    LINKARA_SetAlarmQueryMsgCB(handle, &log, &QueryLog::Msg);
    ASSERT_EQ(LINKARA_StartAlarmQuery(handle, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{{1, 110}}));
    size_t heartbeats = 0;
    for (const Received& r : m_sim->Recorder().Snapshot()) {
        // Tries every offset, because one recorded piece may hold several frames or have a
        // heartbeat behind other data. The bound i + 8 keeps the comparison inside the piece, and
        // pieces from other listeners skip the loop altogether.
        for (size_t i = 0; r.listener == "userdata" && i + 8 <= r.bytes.size(); ++i) {
            // The pattern ends in a zero byte, so it is compared as eight raw bytes and not as a
            // string.
            if (std::memcmp(&r.bytes[i], "@@@dc\x46\x08\x00", 8) == 0) ++heartbeats;
        }
    }
    EXPECT_GE(heartbeats, 2u);
    LINKARA_CloseAlarmQuery(handle);

    // Stopped while it waits for data: no message at all.
    LINKARA_OpenAlarmQuery(&handle, 0, 0);
    QueryLog stopped;
    LINKARA_SetAlarmQueryMsgCB(handle, &stopped, &QueryLog::Msg);
    // Takes away the 600 ms silence limit set above; under it, a slow run could report 110 before
    // the stop is reached.
    SetNetTiming(ScaledNetTiming(1));
    ASSERT_EQ(LINKARA_StartAlarmQuery(handle, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
    // Waits for a count of 2 because the first query already made one request of this sub-type.
    // Only then is the second query known to have sent its own, and the hold is still on, so no
    // data can end it before the stop.
    ASSERT_TRUE(m_sim->UserData().WaitRequestCount(4, 3, 2, kSimWaitMs));
    EXPECT_EQ(LINKARA_StopAlarmQuery(handle), 0);
    EXPECT_TRUE(stopped.Msgs().empty());
    LINKARA_CloseAlarmQuery(handle);
}

TEST_F(QueryTest, VehicleTrackUsesTheVersion2SubTypesAndDeliversCountThenPoints) {
    Begin(2);
    m_sim->UserData().SetQueryRecords(22, {{19, CountRecord(2)}, {6, Record("p1", 60)}, {6, Record("p2", 60)}});
    void* handle = nullptr;
    LINKARA_VTOpenVehiTrack(&handle);
    QueryLog log;
    LINKARA_VTSetVTrackMsgCB(handle, &log, &QueryLog::Msg);
    LINKARA_VTSetVTrackDataCB(handle, &log, &QueryLog::Data);
    LINKARA_VTSetVTrackCountCB(handle, &log, &QueryLog::CountByAddress);
    time16 begin{2026, 1, 0, 2, 3, 4, 5, 0};
    time16 end{2026, 1, 0, 2, 23, 59, 59, 0};
    ASSERT_EQ(LINKARA_VTStartVehiTrack(handle, "DEV9", &begin, &end, 1, 2, 3), 0);
    // The handle has been started and not stopped, so a second start is refused whether or not the
    // first query has already ended.
    EXPECT_EQ(LINKARA_VTStartVehiTrack(handle, "DEV9", &begin, &end, 1, 2, 3), 1);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.Msgs(), (std::vector<std::pair<int, int>>{kEnd}));
    EXPECT_EQ(log.Counts(), (std::vector<int>{2}));
    EXPECT_EQ(log.DataTexts(), (std::vector<std::string>{"p1", "p2"}));
    const std::vector<uint8_t> body = m_sim->UserData().LastBody(4, 22);
    // 32 bytes of id, two times of 16 bytes and three four-byte numbers make 76. The last number,
    // 3, is therefore at 72.
    ASSERT_EQ(body.size(), 124u - 48);
    EXPECT_EQ(ReadText(&body[0], 32), "DEV9");
    EXPECT_EQ(ReadU16(&body[32]), 2026);
    // The 48 here is the offset of the end time within the body, directly after the begin time at
    // 32. Adding 8 reaches its fifth 16-bit field, the 23 given above.
    EXPECT_EQ(ReadU16(&body[48 + 8]), 23);
    EXPECT_EQ(ReadU32(&body[72]), 3u);
    EXPECT_EQ(m_sim->UserData().RequestCount(4, 1), 0);
    EXPECT_EQ(LINKARA_VTStopVehiTrack(handle), 1);
    LINKARA_VTCloseVehiTrack(handle);
}

TEST_F(QueryTest, TrackInFenceLaysOutTheIdsBehindTheBlock) {
    Begin(1);
    // Rows of type 0 and of type 7 both count as data for this query, so both texts are expected
    // in order of arrival.
    m_sim->UserData().SetQueryRecords(18, {{0, Record("pt", 40)}, {7, Record("pt2", 40)}});
    void* handle = nullptr;
    LINKARA_VTOpenVehiTrackInFence(&handle);
    QueryLog log;
    LINKARA_VTSetVTrackInFenceMsgCB(handle, &log, &QueryLog::Msg);
    LINKARA_VTSetVTrackInFenceDataCB(handle, &log, &QueryLog::Data);
    const int ids[3] = {11, 12, 13};
    // An empty id list is refused even with a valid pointer, and the refusal leaves the handle
    // usable for the start that follows. Null times are accepted.
    EXPECT_EQ(LINKARA_VTStartVehiTrackInFence(handle, ids, 0, nullptr, nullptr, 1, 2, "a", "b", 0), 1);
    ASSERT_EQ(LINKARA_VTStartVehiTrackInFence(handle, ids, 3, nullptr, nullptr, 1, 2, "a", "b", 0), 0);
    ASSERT_TRUE(log.WaitMsg());
    EXPECT_EQ(log.DataTexts(), (std::vector<std::string>{"pt", "pt2"}));
    const std::vector<uint8_t> body = m_sim->UserData().LastBody(4, 18);
    // Offsets in this test are written as counted from 48 bytes ahead of the body, hence the
    // subtraction. The fixed block ends at 640 and three ids of four bytes bring the total to 652.
    ASSERT_EQ(body.size() + 48, 652u);
    EXPECT_EQ(ReadU32(&body[640 - 48]), 11u);
    EXPECT_EQ(ReadU32(&body[644 - 48]), 12u);
    EXPECT_EQ(ReadU32(&body[648 - 48]), 13u);
    // The two texts have 256 bytes each and lie back to back: 96 + 256 = 352.
    EXPECT_EQ(ReadText(&body[96 - 48], 256), "a");
    EXPECT_EQ(ReadText(&body[352 - 48], 256), "b");
    LINKARA_VTCloseVehiTrackInFence(handle);
}
