// The vehicle subscriptions: alarm and running data through the subscription client, status polled by the
// library itself, against the simulated platform.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "IDirLogin.h"
#include "IVRVehiRun.h"
#include "PlatSim.h"
#include "SimLogin.h"
#include "WaitUntil.h"
#include "linkara/linkara.h"
#include "netcommon/CtrlHeader.h"
#include "netcommon/NetTiming.h"
#include "netcommon/Wire.h"
#include "platform/FolderFiles.h"
#include "platform/LogFile.h"
#include "platform/Paths.h"
#include "subcastra/subcastra.h"

using namespace netcommon;
using namespace platsim;

namespace {

class RecordLog {
public:
    static void Alarm(const void* record, int length, void* user) {
        static_cast<RecordLog*>(user)->Add(std::string(static_cast<const char*>(record), 32).c_str(), length);
    }
    static void Running(const void* record, void* user) {
        static_cast<RecordLog*>(user)->Add(std::string(static_cast<const char*>(record), 32).c_str(), 0);
    }
    static void Status(const void* records, const unsigned char* online, int count, void* user) {
        auto* self = static_cast<RecordLog*>(user);
        for (int i = 0; i < count; ++i) {
            self->Add(std::string(static_cast<const char*>(records) + 104 * i, 32).c_str(), online[i]);
        }
    }
    void Add(const std::string& id, int value) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ids.push_back(id);
        m_values.push_back(value);
        m_changed.notify_all();
    }
    bool WaitCount(size_t n, DWORD ms = kSimWaitMs) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_ids.size() >= n; });
    }
    std::vector<std::string> Ids() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ids;
    }
    std::vector<int> Values() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_values;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_ids;
    std::vector<int> m_values;
};

std::vector<uint8_t> AlarmRecord(const std::string& idno, uint16_t type, size_t length) {
    std::vector<uint8_t> record(length, 0);
    WriteText(record.data(), 32, idno, 31);
    WriteU16(&record[144], type);
    return record;
}

// The lines of the subscription library's own log: it writes beside this program, as it does beside tarnvik.
std::string SubscriptionLogText() {
    const std::string prefix = platform::ModuleBaseName() + "----subcastra----";
    std::string text;
    for (const platform::FolderFile& file : platform::ListFolderFiles(platform::ModuleFolder() + "Log/")) {
        if (file.path.find("/" + prefix) != std::string::npos) text += testsupport::ReadFile(file.path);
    }
    return text;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace

class SubscribeTest : public SimLoginTest {
protected:
    void SetUp() override { SUBCASTRA_SetIntervals(100, 1000, 100); }
    void TearDown() override {
        SimLoginTest::TearDown();
        SUBCASTRA_SetIntervals(10000, 30000, 5000);
    }
};

TEST_F(SubscribeTest, AlarmSubscriptionNamesTheDevicesAndDeliversWholeRecords) {
    Begin(2);
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_VAOpenVehiAlarm(&handle), 0);
    RecordLog log;
    LINKARA_VASetAlarmInfoCB(handle, &log, &RecordLog::Alarm);
    char ids[2][32] = {"D1", "D2"};
    EXPECT_EQ(LINKARA_VASetAlarmDevice(handle, ids, 2), 0);
    ASSERT_EQ(LINKARA_VAStartVAChan(handle), 0);
    EXPECT_EQ(LINKARA_VAStartVAChan(handle), 1);
    ASSERT_TRUE(m_sim->Subs().WaitFor([](const auto& subs) { return subs.size() == 1; }, kSimWaitMs));
    const auto subs = m_sim->Subs().Subscriptions();
    EXPECT_EQ(subs[0].kind, 3u);
    EXPECT_EQ(subs[0].ids, (std::vector<std::string>{"D1", "D2", "@@NOTIFY_EVENT@@"}));

    // Too short, long enough, the longer forms of 131 and 132 short and whole.
    const std::pair<uint16_t, size_t> pushes[] = {{5, 747},    {5, 748},    {131, 1419}, {131, 1420},
                                                  {132, 1179}, {132, 1180}, {17, 748}};
    for (const auto& [type, length] : pushes) {
        EXPECT_EQ(m_sim->Subs().Push(3, AlarmRecord("D1", type, length), 0), 1);
    }
    ASSERT_TRUE(log.WaitCount(4));
    EXPECT_EQ(log.Values(), (std::vector<int>{748, 1420, 1180, 748}));
    EXPECT_EQ(LINKARA_VAStopVAChan(handle), 0);
    EXPECT_EQ(LINKARA_VAStopVAChan(handle), 1);
    EXPECT_EQ(LINKARA_VACloseVehiAlarm(handle), 0);
}

TEST_F(SubscribeTest, RunningSubscriptionSendsKeysInOrderAndReconnectsAfterADrop) {
    Begin(2);
    void* handle = nullptr;
    LINKARA_VROpenVehiRun(&handle);
    RecordLog log;
    LINKARA_VRSetRunningCB(handle, &log, &RecordLog::Running);
    EXPECT_EQ(LINKARA_VRAddDevice(handle, 7, "R7"), 0);
    EXPECT_EQ(LINKARA_VRAddDevice(handle, 3, "R3"), 0);
    EXPECT_EQ(LINKARA_VRAddDevice(handle, 5, "R5"), 0);
    EXPECT_EQ(LINKARA_VRAddDevice(handle, 5, "other"), 1);
    ASSERT_EQ(LINKARA_VRStartVRChan(handle), 0);
    const std::vector<std::string> ordered = {"R3", "R5", "R7"};
    ASSERT_TRUE(m_sim->Subs().WaitFor(
        [&](const auto& subs) { return subs.size() == 1 && subs[0].kind == 2 && subs[0].ids == ordered; }, kSimWaitMs));

    std::vector<uint8_t> record(40, 0);
    WriteText(record.data(), 32, "R5", 31);
    m_sim->Subs().Push(2, std::vector<uint8_t>(39, 0), 0);  // too short: dropped
    m_sim->Subs().Push(2, record, 0);
    ASSERT_TRUE(log.WaitCount(1));

    // A dropped connection is made again, and records flow again.
    const int before = m_sim->Subs().SubscribeCount();
    const int dropped = m_sim->Subs().Subscriptions().at(0).connection;
    m_sim->Subs().DropAll();
    ASSERT_TRUE(m_sim->Subs().WaitFor(
        [&](const auto& subs) { return subs.size() == 1 && subs[0].connection != dropped; }, kSimWaitMs));
    EXPECT_GT(m_sim->Subs().SubscribeCount(), before);
    m_sim->Subs().Push(2, record, 0);
    ASSERT_TRUE(log.WaitCount(2));
    EXPECT_EQ(log.Ids(), (std::vector<std::string>{"R5", "R5"}));

    // Removing keys resubscribes; the last one leaves no subscription.
    EXPECT_EQ(LINKARA_VRDelDevice(handle, 9), 1);
    EXPECT_EQ(LINKARA_VRDelDevice(handle, 3), 0);
    ASSERT_TRUE(m_sim->Subs().WaitFor(
        [&](const auto& subs) {
            return subs.size() == 1 && subs[0].ids == std::vector<std::string>{"R5", "R7"};
        },
        kSimWaitMs));
    LINKARA_VRDelDevice(handle, 5);
    LINKARA_VRDelDevice(handle, 7);
    ASSERT_TRUE(m_sim->Subs().WaitFor([&](const auto& subs) { return subs.empty(); }, kSimWaitMs));
    EXPECT_EQ(LINKARA_VRCloseVehiRun(handle), 0);
}

// A subscription whose connection the server ends writes the loss with its cause, and its return, into the
// library's log: the lines that tell when and why a loaded client lost its link. The log outlives earlier runs of
// this program, so the lines are counted before and after.
TEST_F(SubscribeTest, ALostSubscriptionLogsItsCauseAndItsReturn) {
    Begin(2);
    void* handle = nullptr;
    ASSERT_EQ(LINKARA_VAOpenVehiAlarm(&handle), 0);
    char ids[1][32] = {"D1"};
    LINKARA_VASetAlarmDevice(handle, ids, 1);
    const std::string link =
        "link: alarm subscription to 127.0.0.1:" + std::to_string(linkara::CIDirLogin::GetInstance()->UserServerPort());
    const std::string lost = link + " lost: end of stream\r\n";
    const std::string back = link + " up again after ";
    ASSERT_EQ(LINKARA_VAStartVAChan(handle), 0);
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return SubscriptionLogText().find(link + " up\r\n") != std::string::npos; }));
    const std::string before = SubscriptionLogText();
    const int dropped = m_sim->Subs().Subscriptions().at(0).connection;
    m_sim->Subs().DropAll();
    ASSERT_TRUE(m_sim->Subs().WaitFor(
        [&](const auto& subs) { return subs.size() == 1 && subs[0].connection != dropped; }, kSimWaitMs));
    std::string after;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        after = SubscriptionLogText();
        return CountOf(after, back) > CountOf(before, back);
    })) << after;
    EXPECT_EQ(CountOf(after, lost), CountOf(before, lost) + 1) << after;
    EXPECT_LT(after.rfind(lost), after.rfind(back));
    EXPECT_EQ(LINKARA_VACloseVehiAlarm(handle), 0);
}

// A fleet's devices added one by one are handed to the subscription client once, in ascending key order; a key
// added again returns 1 and sends nothing.
TEST_F(SubscribeTest, RunningAdditionsThatComeTogetherAreResubscribedOnce) {
    Begin(2);
    NetTiming timing = GetNetTiming();
    timing.runningResubscribeMs = 1000;  // far above any pause between two additions, even on a loaded machine
    SetNetTiming(timing);
    void* handle = nullptr;
    LINKARA_VROpenVehiRun(&handle);
    const auto* running = static_cast<linkara::CIVRVehiRun*>(static_cast<linkara::CLinkaraHandle*>(handle));
    constexpr int kDevices = 10000;
    std::vector<std::string> ordered;
    for (int key = 1; key <= kDevices; ++key) ordered.push_back("R" + std::to_string(key));
    for (int key = kDevices; key >= 1; --key) ASSERT_EQ(LINKARA_VRAddDevice(handle, key, ordered[key - 1].c_str()), 0);
    ASSERT_EQ(LINKARA_VRStartVRChan(handle), 0);
    ASSERT_TRUE(m_sim->Subs().WaitFor(
        [&](const auto& subs) { return subs.size() == 1 && subs[0].kind == 2 && subs[0].ids == ordered; }, kSimWaitMs));
    EXPECT_EQ(running->Resubscriptions(), 1);

    timing.runningResubscribeMs = 10;
    SetNetTiming(timing);
    const int subscribed = m_sim->Subs().SubscribeCount();
    EXPECT_EQ(LINKARA_VRAddDevice(handle, 5000, "other"), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(running->Resubscriptions(), 1);
    EXPECT_EQ(m_sim->Subs().SubscribeCount(), subscribed);
    EXPECT_EQ(LINKARA_VRCloseVehiRun(handle), 0);
}

TEST_F(SubscribeTest, StatusChannelPollsAfterTheIntervalWithRecordsAndOnlineBytes) {
    Begin(2);
    NetTiming timing = ScaledNetTiming(10);
    timing.statusPollMs = 200;
    timing.statusRetryMs = 20;
    SetNetTiming(timing);
    void* handle = nullptr;
    LINKARA_VSOpenVehiStatus(&handle);
    EXPECT_EQ(LINKARA_VSStopVSChan(handle), 1);
    RecordLog log;
    LINKARA_VSSetStatusCB(handle, &log, &RecordLog::Status);
    // The demo fleet's first device is on line, the second off.
    char ids[3][32] = {"D1", "X", "Y"};
    LINKARA_VSSetStatusDevice(handle, ids, 3);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    EXPECT_EQ(LINKARA_VSStartVSChan(handle), 1);
    ASSERT_TRUE(log.WaitCount(3)) << m_sim->UserData().RequestCount(2, 13);
    EXPECT_EQ(log.Ids(), (std::vector<std::string>{"D1", "X", "Y"}));
    EXPECT_EQ(log.Values().size(), 3u);
    EXPECT_NE(log.Values()[0], 0);
    EXPECT_EQ(LINKARA_VSStopVSChan(handle), 0);

    // A reply too short for the records and the on-line bytes gives no callback; the polls go on.
    m_sim->UserData().SetReplyBody(2, 13, std::vector<uint8_t>(3 * 104 + 2, 0));
    RecordLog shortLog;
    LINKARA_VSSetStatusCB(handle, &shortLog, &RecordLog::Status);
    const int asked = m_sim->UserData().RequestCount(2, 13);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    ASSERT_TRUE(m_sim->UserData().WaitRequestCount(2, 13, asked + 2, kSimWaitMs));
    EXPECT_TRUE(shortLog.Ids().empty());
    EXPECT_EQ(LINKARA_VSCloseVehiStatus(handle), 0);
}

// The status of the whole fleet may pass the bound of other replies: a poll's reply of that length calls back.
TEST_F(SubscribeTest, StatusChannelTakesAReplyBeyondTheBoundOfOtherReplies) {
    Begin(2);
    NetTiming timing = ScaledNetTiming(10);
    timing.statusPollMs = 50;
    timing.statusRetryMs = 20;
    SetNetTiming(timing);
    ReadRepliesUnscaled();
    std::vector<uint8_t> body(kMaxReplyLength, 0);
    WriteText(body.data(), 32, "D1", 31);
    body[104] = 1;  // its online byte
    m_sim->UserData().SetReplyBody(2, 13, std::move(body));
    void* handle = nullptr;
    LINKARA_VSOpenVehiStatus(&handle);
    RecordLog log;
    LINKARA_VSSetStatusCB(handle, &log, &RecordLog::Status);
    char ids[1][32] = {"D1"};
    LINKARA_VSSetStatusDevice(handle, ids, 1);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    // A 64 MiB reply through the sanitizers on two busy cores takes most of the usual bound.
    const bool called = log.WaitCount(1, 120000);
    EXPECT_EQ(LINKARA_VSCloseVehiStatus(handle), 0);
    ASSERT_TRUE(called);
    EXPECT_EQ(log.Ids().front(), "D1");
    EXPECT_EQ(log.Values().front(), 1);
}

// The alarm subscription names every device of the fleet, 36 bytes each: for 120,000 devices more than 4 MiB,
// and the platform takes it whole.
TEST_F(SubscribeTest, AlarmSubscriptionOfALargeFleetIsTakenWhole) {
    Begin(2);
    constexpr int kDevices = 120000;
    std::vector<char> ids(size_t{kDevices} * 32, 0);
    for (int i = 0; i < kDevices; ++i) std::snprintf(&ids[size_t(i) * 32], 32, "D%d", i);
    void* handle = nullptr;
    LINKARA_VAOpenVehiAlarm(&handle);
    EXPECT_EQ(LINKARA_VASetAlarmDevice(handle, reinterpret_cast<const char(*)[32]>(ids.data()), kDevices), 0);
    ASSERT_EQ(LINKARA_VAStartVAChan(handle), 0);
    std::string last;
    const bool taken = m_sim->Subs().WaitFor(
        [&](const auto& subs) {
            if (subs.size() != 1 || subs[0].ids.size() != size_t{kDevices} + 1) return false;
            last = subs[0].ids[kDevices - 1];
            return true;
        },
        kSimWaitMs);
    LINKARA_VACloseVehiAlarm(handle);
    ASSERT_TRUE(taken);
    EXPECT_EQ(last, "D" + std::to_string(kDevices - 1));
}

// A refused poll is an answered poll: the channel asks again after the poll interval, not every retry interval,
// and calls nothing back. The gap is measured between the server's arrival stamps: the second request leaves
// a whole interval after the first one's answer came in, however late the test or the channel runs.
TEST_F(SubscribeTest, RefusedStatusPollWaitsTheWholeInterval) {
    Begin(2);
    constexpr DWORD kPollMs = 300;
    NetTiming timing = ScaledNetTiming(10);
    timing.statusPollMs = kPollMs;
    timing.statusRetryMs = 10;
    SetNetTiming(timing);
    m_sim->UserData().ForceResult(2, 13, 3, 1000);
    void* handle = nullptr;
    LINKARA_VSOpenVehiStatus(&handle);
    RecordLog log;
    LINKARA_VSSetStatusCB(handle, &log, &RecordLog::Status);
    char ids[1][32] = {"D1"};
    LINKARA_VSSetStatusDevice(handle, ids, 1);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    ASSERT_TRUE(m_sim->UserData().WaitRequestCount(2, 13, 2, kSimWaitMs));
    EXPECT_EQ(LINKARA_VSStopVSChan(handle), 0);
    std::vector<DWORD> polled;
    for (const Received& r : m_sim->Recorder().Snapshot()) {
        if (r.listener == "userdata" && r.bytes.size() >= 8 && r.bytes[5] == 2 && ReadU16(&r.bytes[6]) == 13)
            polled.push_back(r.tick);
    }
    ASSERT_GE(polled.size(), 2u);
    EXPECT_GE(polled[1] - polled[0], kPollMs);  // a retry would have come 10 ms after the refusal
    EXPECT_TRUE(log.Ids().empty());
    EXPECT_EQ(LINKARA_VSCloseVehiStatus(handle), 0);
}

// The list of a fleet's devices is taken at once: its lines ("订阅车辆状态[...]", one a device) are written by the
// channel's thread once it runs, not by the caller.
TEST_F(SubscribeTest, TheStatusChannelsThreadLogsTheDevicesItIsGiven) {
    Begin(2);
    const auto logged = [this] {
        std::string text;
        for (const platform::FolderFile& file : platform::ListFolderFiles(m_logDir.Folder() + "Log/"))
            text += testsupport::ReadFile(file.path);
        return text;
    };
    void* handle = nullptr;
    LINKARA_VSOpenVehiStatus(&handle);
    char ids[2][32] = {"D1", "D2"};
    ASSERT_EQ(LINKARA_VSSetStatusDevice(handle, ids, 2), 0);
    EXPECT_EQ(logged().find("订阅车辆状态[D1]"), std::string::npos);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        const std::string text = logged();
        return text.find("订阅车辆状态[D1]") != std::string::npos && text.find("订阅车辆状态[D2]") != std::string::npos;
    }));
    EXPECT_EQ(LINKARA_VSCloseVehiStatus(handle), 0);
}

// With the shipped log settings (level 2, a folder of 5 MiB) the status channel writes a line for every device it
// is given and for every device a poll answers, so a fleet of 60,000 devices turns the shared log folder over
// within one poll. The program's writer keeps the file it writes into: its warnings from before the poll and
// after it are still there to read.
TEST_F(SubscribeTest, AStatusPollOfALargeFleetLeavesTheProgramsWarningsInTheLog) {
    testsupport::WriteFile(m_logDir / "LOG.INI", "[LOG]\r\nLEVEL=2\r\nSIZE=5\r\n");
    Begin(2);
    platform::CLogFile program(m_logDir.Folder(), platform::CLogFile::TextCut::kUtf8);
    program.SetModuleName("orvane");
    program.Print(2, "record file alarm.dat kept as it is, nothing is saved over it");
    NetTiming timing = GetNetTiming();
    timing.statusPollMs = 50;
    timing.statusRetryMs = 20;
    SetNetTiming(timing);
    ReadRepliesUnscaled();

    constexpr int kDevices = 60000;
    std::vector<char> ids(size_t{kDevices} * 32, 0);
    for (int i = 0; i < kDevices; ++i) std::snprintf(&ids[size_t(i) * 32], 32, "D%d", i);
    void* handle = nullptr;
    LINKARA_VSOpenVehiStatus(&handle);
    RecordLog log;
    LINKARA_VSSetStatusCB(handle, &log, &RecordLog::Status);
    LINKARA_VSSetStatusDevice(handle, reinterpret_cast<const char(*)[32]>(ids.data()), kDevices);
    ASSERT_EQ(LINKARA_VSStartVSChan(handle), 0);
    const bool polled = log.WaitCount(kDevices);
    // The poll's lines follow its callback; the close waits for them.
    EXPECT_EQ(LINKARA_VSCloseVehiStatus(handle), 0);
    ASSERT_TRUE(polled);
    program.Print(2, "picture of 9000 x 9000 pixels refused");

    std::string kept;
    for (const platform::FolderFile& file : platform::ListFolderFiles(m_logDir.Folder() + "Log/"))
        kept += testsupport::ReadFile(file.path);
    EXPECT_EQ(kept.find("订阅车辆状态[D0]"), std::string::npos) << "the folder did not turn over";
    EXPECT_NE(kept.find("record file alarm.dat kept"), std::string::npos);
    EXPECT_NE(kept.find("picture of 9000 x 9000 pixels refused"), std::string::npos);
}
