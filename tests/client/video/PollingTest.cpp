#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "VideoTestSupport.h"
#include "foundation/ConfigLumivoINI.h"
#include "platform/Time.h"
#include "video/VideoServices.h"
#include "video/player/PVPolling.h"
#include "video/stream/VideoDataRecv.h"

using namespace videotest;

namespace {
// A tick count running 100 times faster than real time: a 30-s period takes 300 ms.
constexpr DWORD kScale = 100;
std::chrono::steady_clock::time_point g_start;
DWORD ScaledTicks() {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
    return 1000000u + static_cast<DWORD>(real.count()) * kScale;
}

class PollingTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        AddVehicles({1, 2, 3});
        g_start = std::chrono::steady_clock::now();
        platform::SetTickSource(&ScaledTicks);
        CPVPolling::SetTicksPerRealMs(kScale);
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
        for (int i = 0; i < 1000 && !opened(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return opened();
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
        // 30 s and the 500-ms pause, on the scaled clock; 145 real ms of slack for a busy machine,
        // while a period counted twice still fails.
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
    polling.LoadGroup(QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(1));
    const DWORD removed = GetTickCount();
    polling.RemoveEntry({1, 0}, QStringLiteral("other group"));  // another group's edit changes nothing
    EXPECT_EQ(polling.GetEntries().size(), 3u);
    polling.RemoveEntry({1, 0}, QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(2));
    const DWORD next = Rec().OpenTicks().at(1);
    polling.StopPolling();
    EXPECT_EQ(OpenedDevices().at(1), "D2");
    // Far sooner than the 30-s period: the pause and a wait step.
    EXPECT_LT(next - removed, 5000u);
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
    polling.LoadGroup(QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // two periods on the scaled clock
    EXPECT_EQ(Rec().Count("open "), 1);
    polling.AddEntry({3, 1}, QStringLiteral("G"));
    ASSERT_TRUE(WaitForOpens(2));
    polling.StopPolling();

    // No members online: the cell title becomes the group name, posted from the worker.
    m_members.clear();
    polling.LoadGroup(QStringLiteral("G"));
    EXPECT_TRUE(polling.IsGroupEmpty());
    for (int i = 0; i < 200 && cell.m_title != QStringLiteral(" G "); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Pump();
    }
    EXPECT_EQ(cell.m_title, QStringLiteral(" G "));
    EXPECT_EQ(polling.StopPolling(), 1);
    EXPECT_EQ(polling.StopPolling(), 0);
}
