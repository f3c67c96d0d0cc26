/*
 * Checks the Win32-style events, threads, critical sections and tick counter that the platform
 * layer offers. Events are probed with zero time limits to read their state without blocking,
 * while waits that depend on another thread get a generous limit so that a failure ends instead of
 * hanging. Threads are waited on through the same handle calls as events, and closing such a
 * handle is separate from the thread's own end.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/Sync.h"
#include "platform/Time.h"

TEST(Event, AutoResetReleasesOneWaitAndResets) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    // This successful wait consumes the signal, which is why the identical wait that follows times
    // out.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Event, WakesWaiterOnAnotherThreadAndReportsWhichHandle) {
    HANDLE events[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    std::thread setter([&] {
        Sleep(20);
        SetEvent(events[1]);
    });
    // With FALSE for wait-all, the result is WAIT_OBJECT_0 plus the index of the signalled handle:
    // events[1] gives + 1.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 5000), WAIT_OBJECT_0 + 1);
    setter.join();
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

static DWORD s_exitCode = 7;

TEST(Thread, HandleIsSignalledWithExitCode) {
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0, [](void* p) -> DWORD { return *static_cast<DWORD*>(p); }, &s_exitCode, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);
}

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // same thread again: no deadlock
    std::atomic<bool> entered{false};
    // The attempt has to come from another thread, because the owner would simply enter again.
    // Trying instead of entering keeps the join from hanging.
    std::thread other([&] { entered = TryEnterCriticalSection(&cs) != FALSE; });
    other.join();
    EXPECT_FALSE(entered);
    // Each enter needs its own leave; after only one of the two, this thread would still own the
    // section.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread again([&] {
        entered = TryEnterCriticalSection(&cs) != FALSE;
        // The thread that entered must also leave, before the section is deleted below.
        if (entered) LeaveCriticalSection(&cs);
    });
    again.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);
}

TEST(Tick, SourceCanBeReplacedForTests) {
    platform::SetTickSource([]() -> DWORD { return 0xFFFFFFF0u; });
    EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
    // Null brings the running clock back. The source outlives the test, so a fixed one left in
    // place would freeze the ticks for later callers.
    platform::SetTickSource(nullptr);
    const DWORD a = GetTickCount();
    Sleep(5);
    // Unsigned subtraction stays right across a wrap: from 0xFFFFFFFE to 3 it gives 5. The bound
    // of 4 leaves one tick for rounding.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - a), 4u);
}

TEST(Thread, ClosingTheHandleOfARunningThreadDetachesIt) {
    struct Shared {
        HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    } shared;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* s = static_cast<Shared*>(p);
            WaitForSingleObject(s->go, 5000);
            SetEvent(s->done);
            return 3;  // stored after the handle is gone: must not touch freed memory
        },
        &shared, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // Signalled only after the handle is closed, so the thread is still held in its wait when
    // CloseHandle runs.
    SetEvent(shared.go);
    EXPECT_EQ(WaitForSingleObject(shared.done, 5000), WAIT_OBJECT_0);
    Sleep(20);  // lets the thread leave its function while the process still runs under the sanitizer
    CloseHandle(shared.go);
    CloseHandle(shared.done);
}
