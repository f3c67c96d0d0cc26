/*
 * Tests the named timers and idle checks of the timer manager, and the window timers beside it.
 * The fixture replaces the global tick source with a counter that the tests set, and most tests
 * call DoPass themselves, so due times can be checked to the millisecond. One test starts the
 * worker to show that it makes the same passes unaided. The window timer test goes back to real
 * ticks and pumps a Qt event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TimerManager.h"
#include "foundation/UtilWndTimer.h"
#include "platform/Time.h"

namespace {

// Atomic because the worker may read the time while the test moves it on.
std::atomic<DWORD> g_now{0};
DWORD FakeTicks() {
    return g_now.load();
}

// This and the two idle times are plain variables: the tests write them only while no worker is
// running.
DWORD g_lastInput = 0;
DWORD LastInput() {
    return g_lastInput;
}
int g_videoIdleSec = 0;
int g_logoutIdleSec = 0;
int VideoIdleSec() {
    return g_videoIdleSec;
}
int LogoutIdleSec() {
    return g_logoutIdleSec;
}

// The lock guards the timer list, which the worker may fill while a test waits on the condition.
// The idle counters are outside it, as they change only in passes made by the test itself.
struct Fired {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<std::string, DWORD>> timers;
    int videoIdle = 0;
    int logoutIdle = 0;
};

void OnTimer(void* user, const QString& name, DWORD* pSpan) {
    auto* fired = static_cast<Fired*>(user);
    std::lock_guard<std::mutex> guard(fired->lock);
    // The value behind pSpan is copied during the call, as milliseconds since the timer was first
    // added.
    fired->timers.emplace_back(name.toStdString(), *pSpan);
    fired->changed.notify_all();
}
void OnVideoIdle(void* user) {
    ++static_cast<Fired*>(user)->videoIdle;
}
void OnLogoutIdle(void* user) {
    ++static_cast<Fired*>(user)->logoutIdle;
}

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetTickSource(FakeTicks);
        g_now = 0;
        g_lastInput = 0;
        g_videoIdleSec = 0;
        g_logoutIdleSec = 0;
        manager.SetTimerCallback(OnTimer, &fired);
        manager.SetVideoIdleCallback(OnVideoIdle, &fired);
        manager.SetLogoutIdleCallback(OnLogoutIdle, &fired);
        manager.SetLastInputSource(LastInput);
        manager.SetIdleTimeSources(VideoIdleSec, LogoutIdleSec);
    }
    void TearDown() override {
        // Stop comes before the tick source is removed, so no pass can run with real ticks against
        // the fake times. It is also called when no worker was started.
        manager.Stop();
        platform::SetTickSource(nullptr);
    }

    // Declared before the manager and so destroyed after it: the manager's callbacks point at this
    // object.
    Fired fired;
    CTimerManager manager;
};

// Re-arming postpones the timer and its span keeps measuring from the first AddTimer.
TEST_F(TimerManagerTest, RearmedTimerFiresOnceWithTheWholeSpan) {
    g_now = 10000;
    EXPECT_EQ(manager.AddTimer(QStringLiteral("3-1"), 5000), 1);
    g_now = 12000;
    EXPECT_EQ(manager.AddTimer(QStringLiteral("3-1"), 5000), 0);
    EXPECT_EQ(manager.HasTimer(QStringLiteral("3-1")), 1);
    // Passes at 13000, 14000, 15000 and 16000. The first due time, 10000 + 5000, falls among them
    // and must no longer count.
    for (DWORD t = 13000; t <= 16999; t += 1000) {
        g_now = t;
        manager.DoPass();
    }
    g_now = 16999;
    manager.DoPass();
    EXPECT_TRUE(fired.timers.empty());
    EXPECT_EQ(manager.HasTimer(QStringLiteral("3-1")), 1);
    // Due at 12000 + 5000 = 17000, with a span of 17000 - 10000 = 7000. The pass at 18000 shows
    // that the timer is gone after firing once.
    g_now = 17000;
    manager.DoPass();
    g_now = 18000;
    manager.DoPass();
    ASSERT_EQ(fired.timers.size(), 1u);
    EXPECT_EQ(fired.timers[0], (std::pair<std::string, DWORD>{"3-1", 7000}));
    EXPECT_EQ(manager.HasTimer(QStringLiteral("3-1")), 0);
}

// A timer armed just before the 32-bit counter wraps fires when it is due, not at the next pass.
TEST_F(TimerManagerTest, DueTimeSurvivesTheCounterWrap) {
    // 256 ticks before the wrap, so the 1000 ms timer is due at 0x2E8. At 0xFFFFFF20, 32 ms later,
    // a plain comparison of now with the due time would already fire it.
    g_now = 0xFFFFFF00u;
    EXPECT_EQ(manager.AddTimer(QStringLiteral("9-2"), 1000), 1);
    EXPECT_EQ(manager.AddTimer(QStringLiteral("1-1"), 10), 1);
    g_now = 0xFFFFFF20u;
    manager.DoPass();
    ASSERT_EQ(fired.timers.size(), 1u);  // only the short one
    EXPECT_EQ(fired.timers[0].first, "1-1");
    g_now = 0x000002E7u;  // 999 ms after arming
    manager.DoPass();
    EXPECT_EQ(fired.timers.size(), 1u);
    g_now = 0x000002E8u;
    manager.DoPass();
    ASSERT_EQ(fired.timers.size(), 2u);
    EXPECT_EQ(fired.timers[1], (std::pair<std::string, DWORD>{"9-2", 1000}));
}

TEST_F(TimerManagerTest, IdleChecks) {
    // Idle time is now minus the last input, compared with the seconds times 1000: 61000 - 1000
    // reaches 60 s, while 60999 - 1000 does not.
    struct Case {
        int videoSec;
        int logoutSec;
        DWORD lastInput;
        DWORD now;
        int videoCalls;
        int logoutCalls;
    };
    const Case cases[] = {
        {0, 0, 1000, 900000, 0, 0},   // both idle times 0: never
        {0, 60, 1000, 60999, 0, 0},   // 59.999 s idle
        {0, 60, 1000, 61000, 0, 1},   // 60 s idle
        {30, 60, 1000, 61000, 1, 1},  // both
        {30, 60, 0, 61000, 1, 0},     // no input tick yet: no logout, video still checked
        {30, 0, 50000, 61000, 0, 0},  // 11 s idle
    };
    for (const Case& c : cases) {
        // The rows share one manager and one record, so the counts start again for each row.
        fired.videoIdle = fired.logoutIdle = 0;
        g_videoIdleSec = c.videoSec;
        g_logoutIdleSec = c.logoutSec;
        g_lastInput = c.lastInput;
        g_now = c.now;
        manager.DoPass();
        EXPECT_EQ(fired.videoIdle, c.videoCalls) << c.videoSec << "/" << c.logoutSec << " at " << c.now;
        EXPECT_EQ(fired.logoutIdle, c.logoutCalls) << c.videoSec << "/" << c.logoutSec << " at " << c.now;
    }
    // The callback repeats every pass while the idle time lasts.
    g_videoIdleSec = 0;
    g_logoutIdleSec = 60;
    g_lastInput = 1000;
    fired.logoutIdle = 0;
    // Three passes, at 61000, 62000 and 63000, each with at least 60 s of idle time.
    for (DWORD t = 61000; t < 64000; t += 1000) {
        g_now = t;
        manager.DoPass();
    }
    EXPECT_EQ(fired.logoutIdle, 3);
}

TEST_F(TimerManagerTest, WorkerFiresDueTimersAndStops) {
    CTimerManager::Timing timing;
    // A short interval, set before Start, keeps the real waiting time small; the timers themselves
    // follow the fake ticks.
    timing.nPassIntervalMs = 5;
    manager.SetTiming(timing);
    g_now = 100;
    manager.AddTimer(QStringLiteral("5-3"), 2000);
    manager.Start();
    manager.Start();  // already running: nothing changes
    // Exactly 100 + 2000. The clock then stands still, so the span is 2000 however late the worker
    // gets to it.
    g_now = 2100;
    {
        // The condition is checked under the lock, so a timer that fired before the wait is not
        // missed. The block gives the lock back before Stop, so that a callback waiting for it can
        // finish.
        std::unique_lock<std::mutex> guard(fired.lock);
        ASSERT_TRUE(fired.changed.wait_for(guard, std::chrono::seconds(10), [&] { return !fired.timers.empty(); }));
        EXPECT_EQ(fired.timers[0], (std::pair<std::string, DWORD>{"5-3", 2000}));
    }
    manager.Stop();
    // A span of 0 is due at once, so a worker still running could fire it.
    manager.AddTimer(QStringLiteral("5-4"), 0);
    EXPECT_EQ(manager.HasTimer(QStringLiteral("5-4")), 1);  // stopped: nothing fires
}

struct WndTimerCount {
    int a = 0;
    int b = 0;
    CUtilWndTimer* pA = nullptr;
};

// Any timer other than pA counts as b, so pA must be set before the timers run.
void OnWndTimer(void* user, CUtilWndTimer* timer) {
    auto* count = static_cast<WndTimerCount*>(user);
    (timer == count->pA ? count->a : count->b)++;
}

// The event loop the window timers fire in; one for the whole test program.
void App() {
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    // Later calls find the application already made.
    static int argc = 1;
    static char name[] = "foundation_services_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

TEST(UtilWndTimerTest, TwoTimersFireIndependently) {
    App();
    platform::SetTickSource(nullptr);
    WndTimerCount count;
    CUtilWndTimer a;
    CUtilWndTimer b;
    count.pA = &a;
    EXPECT_EQ(a.GetInterval(), 1000u);
    a.SetInterval(5);
    b.SetInterval(15);
    a.SetCallback(&count, OnWndTimer);
    b.SetCallback(&count, OnWndTimer);
    a.Run(true);
    b.Run(true);
    EXPECT_TRUE(a.IsRunning());
    QElapsedTimer clock;
    // Bounds both loops at 10 s, so a silent timer fails the checks instead of hanging the test.
    clock.start();
    while ((count.a < 3 || count.b < 3) && clock.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_GE(count.a, 3);
    EXPECT_GE(count.b, 3);

    a.Run(false);
    EXPECT_FALSE(a.IsRunning());
    const int stoppedAt = count.a;
    // Two more ticks of b prove that time has passed and events were handled while a stayed
    // silent.
    const int bBefore = count.b;
    clock.restart();
    while (count.b < bBefore + 2 && clock.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_EQ(count.a, stoppedAt);  // stopped timer stays silent while the other goes on
    EXPECT_GE(count.b, bBefore + 2);

    EXPECT_EQ(b.DestroyWindow(), 1);
    // The second call has nothing left to destroy and says so with 0; Run afterwards does not
    // bring the timer back.
    EXPECT_EQ(b.DestroyWindow(), 0);
    b.Run(true);
    EXPECT_FALSE(b.IsRunning());
    b.Fire();  // a direct fire still reaches the callback
    // At least two ticks were counted above and the direct call adds one more.
    EXPECT_GE(count.b, bBefore + 3);
}

}  // namespace
