#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "MustReturn.h"
#include "VideoTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "platform/Time.h"
#include "video/VideoServices.h"
#include "video/player/PVPolling.h"
#include "video/stream/VideoDataRecv.h"
#include "WaitUntil.h"

using namespace videotest;

namespace {
// The worker's clock: it moves kTicksPerRead at each read from a thread other than the test's own, never past the
// limit the test sets, and stands still for the test's reads. The worker's periods and pauses then pass in the
// same steps however late its thread runs, and the test decides how far they may go.
constexpr DWORD kTicksPerRead = 1000;
constexpr DWORD kNoLimit = std::numeric_limits<DWORD>::max();
std::atomic<DWORD> g_ticks{0};
std::atomic<DWORD> g_limit{kNoLimit};
std::thread::id g_testThread;
DWORD WorkerTicks() {
    DWORD now = g_ticks.load();
    if (std::this_thread::get_id() == g_testThread) return now;
    DWORD next = now;
    do {
        next = std::max(now, std::min(now + kTicksPerRead, g_limit.load()));
    } while (!g_ticks.compare_exchange_weak(now, next));
    return next;
}

class PollingTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({1, 2, 3});
        g_testThread = std::this_thread::get_id();
        g_ticks = 1000000u;
        g_limit = kNoLimit;
        platform::SetTickSource(&WorkerTicks);
        // A wait on the stop event lasts a real millisecond or so: the clock moves as the worker reads it.
        CPVPolling::SetTicksPerRealMs(1000);
        VideoServices s = GetVideoServices();
        s.collectOnlineMembers = [this](const QString& name) {
            return name == QStringLiteral("G") ? m_members : std::vector<PollingEntry>{};
        };
        SetVideoServices(std::move(s));
        g_ConfigLumivoINI.SetPolling(30);
    }
    void TearDown() override {
        platform::SetTickSource(nullptr);
        CPVPolling::SetTicksPerRealMs(1);
        VideoTest::TearDown();
    }

    // Waits (real time, bounded) until the recorder has seen n channel opens and the n play handles opened
    // after them (whose ticks the tests read).
    static bool WaitForOpens(int n) {
        const auto opened = [n] { return Rec().Count("open ") >= n && Rec().Count("openplay ") >= n; };
        return testsupport::WaitUntil(opened);
    }
    // The worker's clock stops where it is now (the worker waits with it), or runs free again.
    static void HoldClock() { g_limit = g_ticks.load(); }
    static void FreeClock() { g_limit = kNoLimit; }
    // Lets the worker's clock run ticks further; with wait, waits (real time, bounded) until it has got there.
    static bool RunClock(DWORD ticks, bool wait) {
        const DWORD target = g_limit.load() + ticks;
        g_limit = target;
        // The clock moves as often as the worker wakes: on a loaded machine that may be seldom.
        const auto there = [target] { return g_ticks.load() >= target; };
        return wait ? testsupport::WaitUntil(there, std::chrono::seconds(60)) : there();
    }
    // The device of each channel opened, in order.
    static std::vector<std::string> OpenedDevices() {
        std::vector<std::string> devices;
        for (const auto& call : Rec().Calls())
            if (call.rfind("open ", 0) == 0) devices.push_back(call.substr(5, call.find(' ', 5) - 5));
        return devices;
    }

    std::vector<PollingEntry> m_members{{1, 0}, {2, 1}, {3, 2}};
};
}  // namespace

TEST_F(PollingTest, EachEntryShowsForThePeriodPlusThePauseInListOrder) {
    TestCell cell;
    CPVPolling polling;
    polling.SetOwnerCell(&cell);
    ASSERT_EQ(polling.LoadGroup(QStringLiteral("G")), 1);
    EXPECT_TRUE(polling.IsRunning());
    ASSERT_TRUE(WaitForOpens(4));
    polling.StopPolling();

    std::vector<std::string> devices = OpenedDevices();
    devices.resize(4);
    EXPECT_EQ(devices, (std::vector<std::string>{"D1", "D2", "D3", "D1"}));
    const auto ticks = Rec().OpenTicks();
    ASSERT_GE(ticks.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        const DWORD shown = ticks[i] - ticks[i - 1];
        // 30 s and the 500-ms pause, and the few steps of the worker's clock between them (the same on any
        // machine); a period counted twice fails.
        EXPECT_GE(shown, 30500u) << i;
        EXPECT_LT(shown, 45000u) << i;
    }
    // Stopping closed the channel and the subscription and forgot the group.
    EXPECT_FALSE(polling.IsDecoderOpen());
    EXPECT_EQ(g_VideoDataRecv.GetStreamCount(), 0);
    EXPECT_FALSE(polling.HasGroup());
    EXPECT_EQ(polling.StartPolling(), 0);  // the group must be loaded again
    Pump();
    EXPECT_TRUE(cell.m_title.startsWith(QStringLiteral(" G - "))) << cell.m_title.toStdString();
    // The polling thread opened and retitled with the windows the cell gave on the UI thread.
    EXPECT_EQ(cell.m_offThreadCalls, 0);
}

TEST_F(PollingTest, PeriodSettingOutsideItsRangeGivesThirtySeconds) {
    struct Case {
        int seconds;
        DWORD periodMs;
    };
    for (Case c : {Case{10, 30000}, Case{20, 20000}, Case{300, 300000}, Case{301, 30000}}) {
        g_ConfigLumivoINI.SetPolling(c.seconds);
        EXPECT_EQ(CPVPolling::PeriodMs(), c.periodMs) << c.seconds;
    }
}

TEST_F(PollingTest, RemovingTheShownEntryMovesOnAtOnce) {
    TestCell cell;
    CPVPolling polling;
    polling.SetOwnerCell(&cell);
    HoldClock();
    polling.LoadGroup(QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(1));
    const DWORD removed = GetTickCount();
    polling.RemoveEntry({1, 0}, QStringLiteral("other group"));  // another group's edit changes nothing
    EXPECT_EQ(polling.GetEntries().size(), 3u);
    polling.RemoveEntry({1, 0}, QStringLiteral("G"));
    // A third of the 30-s period is left to pass: the pause and a wait step are enough.
    RunClock(10000, false);
    ASSERT_TRUE(WaitForOpens(2));
    const DWORD next = Rec().OpenTicks().at(1);
    polling.StopPolling();
    EXPECT_EQ(OpenedDevices().at(1), "D2");
    EXPECT_LT(next - removed, 10000u);
}

TEST_F(PollingTest, EditsNameMembersNotPositions) {
    // The list holds the online members only: a group position would hit the wrong one once an earlier member
    // is offline.
    CPVPolling polling;
    polling.LoadGroup(QStringLiteral("G"));
    polling.RemoveEntry({9, 0}, QStringLiteral("G"));  // an offline member is not in the list
    polling.RemoveEntry({2, 1}, QStringLiteral("G"));
    EXPECT_EQ(polling.GetEntries(), std::vector<PollingEntry>({{1, 0}, {3, 2}}));

    // A reorder: the list follows the group's new order.
    m_members = {{3, 2}, {1, 0}};
    polling.ReloadEntries(QStringLiteral("other group"));
    EXPECT_EQ(polling.GetEntries(), std::vector<PollingEntry>({{1, 0}, {3, 2}}));
    polling.ReloadEntries(QStringLiteral("G"));
    EXPECT_EQ(polling.GetEntries(), m_members);
    polling.StopPolling();
}

TEST_F(PollingTest, SingleEntryStaysOpenAndEmptyGroupShowsItsName) {
    TestCell cell;
    CPVPolling polling;
    polling.SetOwnerCell(&cell);
    m_members = {{2, 0}};
    HoldClock();
    polling.LoadGroup(QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(1));
    ASSERT_TRUE(RunClock(2 * 30000 + 1000, true));  // two periods pass on the worker's clock
    EXPECT_EQ(Rec().Count("open "), 1);
    polling.AddEntry({3, 1}, QStringLiteral("G"));
    RunClock(10000, false);  // its period is over: the pause and a wait step are enough
    ASSERT_TRUE(WaitForOpens(2));
    polling.StopPolling();

    // No members online: the cell title becomes the group name, posted from the worker.
    FreeClock();
    m_members.clear();
    polling.LoadGroup(QStringLiteral("G"));
    EXPECT_TRUE(polling.IsGroupEmpty());
    testsupport::WaitUntil([&] {
        Pump();
        return cell.m_title == QStringLiteral(" G ");
    });
    EXPECT_EQ(cell.m_title, QStringLiteral(" G "));
    EXPECT_EQ(polling.StopPolling(), 1);
    EXPECT_EQ(polling.StopPolling(), 0);
}

// While the group has no member online the worker waits for one a step at a time; the cell's calls from the UI
// thread never wait for that step, even when it does not end.
TEST_F(PollingTest, AGroupWithoutMembersHoldsNoCallOfTheCell) {
    TestCell cell;
    CPVPolling polling;
    polling.SetOwnerCell(&cell);
    m_members.clear();
    HoldClock();  // the worker's wait step never ends
    polling.LoadGroup(QStringLiteral("G"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (cell.m_title != QStringLiteral(" G ") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Pump();
    }
    ASSERT_EQ(cell.m_title, QStringLiteral(" G ")) << "the worker did not reach its wait";
    testsupport::MustReturn("the cell's calls while the group waits for members", [&] {
        EXPECT_TRUE(polling.IsGroupEmpty());
        polling.AddEntry({2, 0}, QStringLiteral("G"));
        EXPECT_EQ(polling.GetEntries().size(), 1u);
    });
    FreeClock();
    ASSERT_TRUE(WaitForOpens(1));
    polling.StopPolling();
}
