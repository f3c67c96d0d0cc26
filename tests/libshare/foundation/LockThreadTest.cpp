#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/AutoLock.h"
#include "foundation/ThreadBase.h"
#include "WaitUntil.h"

namespace {

// True when another thread can take the lock within a generous bound.
bool OtherThreadCanLock(CMutexLock& lock) {
    std::atomic<bool> taken{false};
    std::thread other([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    testsupport::WaitUntil([&] { return taken.load(); });
    const bool result = taken;
    if (!result) lock.Unlock();  // let the other thread finish
    other.join();
    return result;
}

class CountingThread : public CThreadBase {
public:
    std::atomic<int> m_nLoops{0};
    std::atomic<bool> m_bEnded{false};

protected:
    DWORD Run() override {
        while (!WaitStop(1)) ++m_nLoops;
        m_bEnded = true;
        return 0;
    }
};

}  // namespace

TEST(AutoLockTest, NullLockGuardsNothing) {
    // Two threads inside null guards at the same time: nothing is exclusive (a guard that fell back on some
    // lock of its own would keep the second thread out until the first gave up waiting).
    std::atomic<int> inside{0};
    const auto insideNullGuard = [&inside] {
        CAutoLock guard(nullptr);
        ++inside;
        testsupport::WaitUntil([&] { return inside >= 2; });
        const bool both = inside == 2;
        guard.Release();
        guard.Release();  // releasing again, and the destructor after it, touch nothing
        return both;
    };
    std::atomic<bool> otherSawBoth{false};
    std::thread other([&] { otherSawBoth = insideNullGuard(); });
    EXPECT_TRUE(insideNullGuard());
    other.join();
    EXPECT_TRUE(otherSawBoth);
}

TEST(AutoLockTest, ReleaseThenScopeEndUnlocksOnceAndLockIsReentrant) {
    CMutexLock lock;
    {
        CAutoLock outer(&lock);
        {
            CAutoLock inner(&lock);  // same thread again
            inner.Release();
        }
        outer.Release();
    }
    EXPECT_TRUE(OtherThreadCanLock(lock));
}

TEST(AutoLockTest, HeldLockBlocksOtherThreads) {
    CMutexLock lock;
    std::atomic<bool> taken{false};
    CAutoLock guard(&lock);
    std::thread other([&] {
        lock.Lock();
        taken = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken);
    guard.Release();
    other.join();
    EXPECT_TRUE(taken);
}

TEST(ThreadBaseTest, StartTwiceKeepsFirstThreadAndStopJoins) {
    CountingThread t;
    EXPECT_EQ(t.Start(), 1u);
    const DWORD id = t.GetThreadId();
    EXPECT_EQ(t.Start(), 0u);
    EXPECT_EQ(t.GetThreadId(), id);
    EXPECT_EQ(t.Stop(INFINITE), 1u);
    EXPECT_TRUE(t.m_bEnded);
    EXPECT_TRUE(t.IsStopSignalled());  // stays signalled until the next Start
    EXPECT_EQ(t.Stop(INFINITE), 0u);
    EXPECT_EQ(t.Start(), 1u);
    EXPECT_FALSE(t.IsStopSignalled());
    EXPECT_EQ(t.Stop(INFINITE), 1u);
}

TEST(ThreadBaseTest, StartRefusedAfterThreadEndedByItselfUntilStop) {
    std::atomic<int> calls{0};
    CThreadBase t;
    auto body = [](void* p) -> DWORD {
        ++*static_cast<std::atomic<int>*>(p);
        return 7;
    };
    ASSERT_EQ(t.Start(body, &calls), 1u);
    testsupport::WaitUntil([&] { return calls != 0; });
    EXPECT_EQ(t.Start(body, &calls), 0u);
    EXPECT_EQ(t.Stop(INFINITE), 1u);
    EXPECT_EQ(calls, 1);
}

TEST(ThreadBaseTest, FiniteStopStillJoinsASlowWorker) {
    struct Slow {
        std::atomic<bool> ended{false};
    } slow;
    CThreadBase t;
    ASSERT_EQ(t.Start(
                  [](void* p) -> DWORD {
                      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // ignores the stop event
                      static_cast<Slow*>(p)->ended = true;
                      return 0;
                  },
                  &slow),
              1u);
    EXPECT_EQ(t.Stop(1), 1u);
    EXPECT_TRUE(slow.ended);  // never terminated, never left running
    EXPECT_FALSE(t.IsStarted());
}

TEST(ThreadBaseTest, BaseRunEndsAtOnce) {
    CThreadBase t;
    EXPECT_EQ(t.Start(), 1u);
    EXPECT_EQ(t.Stop(), 1u);
}

TEST(ThreadBaseTest, WorkerStoppingItselfDoesNotDeadlock) {
    struct Self {
        CThreadBase thread;
        std::atomic<DWORD> nResult{99};
    } self;
    ASSERT_EQ(self.thread.Start(
                  [](void* p) -> DWORD {
                      auto* s = static_cast<Self*>(p);
                      s->nResult = s->thread.Stop(INFINITE);
                      return 0;
                  },
                  &self),
              1u);
    testsupport::WaitUntil([&] { return self.nResult != 99; });
    EXPECT_EQ(self.nResult, 1u);  // a thread was held: it has been told to stop and ends when its routine returns
    EXPECT_TRUE(self.thread.IsStopSignalled());
    EXPECT_EQ(self.thread.Stop(INFINITE), 1u);  // the owner joins it
}
