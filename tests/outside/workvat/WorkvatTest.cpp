/*
 * Drives a thread pool through its C-style calls: tasks are registered, run over and over, and
 * taken out while busy. The fixture starts a new pool before each test and stops it afterwards.
 * CountingTask runs on the pool's threads while the test thread reads it, so its counters are
 * atomic and the tests poll them with WaitFor. From these calls 0 means done and 1 means refused.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "workvat/workvat.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// Waits for a condition with a generous upper bound.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return testsupport::WaitUntil(condition, limit);
}

// Counts its runs and how many of them overlap; an optional action runs inside Run.
class CountingTask : public CWorkvatTask {
public:
    int Run() override {
        // fetch_add returns the value before the addition: a lone run reads 0, while a second
        // thread entering during that run reads 1 and counts an overlap.
        if (m_inside.fetch_add(1) != 0) m_overlaps.fetch_add(1);
        m_runs.fetch_add(1);
        // m_runs is raised before the action, so an action sees its own run counted: during the
        // third run it reads 3.
        if (m_action) m_action();
        m_inside.fetch_sub(1);
        return 1;
    }
    std::atomic<int> m_runs{0};
    std::atomic<int> m_inside{0};
    std::atomic<int> m_overlaps{0};
    std::function<void()> m_action;
};

class WorkvatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WORKVAT_Initialize(), 0);
        m_pool = WORKVAT_StartWorkvat(2);
        ASSERT_NE(m_pool, nullptr);
    }
    void TearDown() override {
        // Null when SetUp failed, since TearDown still runs then, or when a test stopped the pool
        // itself.
        if (m_pool != nullptr) {
            EXPECT_EQ(WORKVAT_StopWorkvat(m_pool), 0);
        }
        EXPECT_EQ(WORKVAT_UnInitialize(), 0);
    }
    WORKVAT_HANDLE m_pool = nullptr;
};

TEST_F(WorkvatTest, RunsEveryTaskRepeatedlyAndNeverOnTwoThreadsAtOnce) {
    CountingTask tasks[4];
    for (auto& task : tasks) {
        task.m_action = [] { std::this_thread::sleep_for(1ms); };
        ASSERT_EQ(WORKVAT_AddTPThread(m_pool, &task), 0);
    }
    EXPECT_EQ(WORKVAT_AddTPThread(m_pool, &tasks[0]), 1) << "a task is registered once";
    for (auto& task : tasks) EXPECT_TRUE(WaitFor([&] { return task.m_runs.load() >= 5; }));
    for (auto& task : tasks) EXPECT_EQ(WORKVAT_DelTPThread(m_pool, &task), 0);
    for (auto& task : tasks) EXPECT_EQ(task.m_overlaps.load(), 0);
    EXPECT_EQ(WORKVAT_DelTPThread(m_pool, &tasks[0]), 1) << "already removed";
}

TEST_F(WorkvatTest, DelWaitsForTheRunInProgressAndNoRunFollows) {
    CountingTask task;
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    task.m_action = [&] {
        entered = true;
        std::this_thread::sleep_for(50ms);
        finished = true;
    };
    ASSERT_EQ(WORKVAT_AddTPThread(m_pool, &task), 0);
    // Without this wait, Del could remove the task before its first run, and finished would
    // rightly be false.
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    ASSERT_EQ(WORKVAT_DelTPThread(m_pool, &task), 0);
    EXPECT_TRUE(finished.load()) << "Del returned while Run was still in progress";
    EXPECT_EQ(task.m_inside.load(), 0);
    const int runs = task.m_runs.load();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(task.m_runs.load(), runs) << "Run was called after Del returned";
}

TEST_F(WorkvatTest, DelFromTheTasksOwnRunEndsItWithoutWaitingForItself) {
    CountingTask task;
    task.m_action = [&] {
        // This runs inside Run on a pool thread, so a Del that waited for the run in progress
        // would wait for itself forever.
        if (task.m_runs.load() == 3) {
            EXPECT_EQ(WORKVAT_DelTPThread(m_pool, &task), 0);
        }
    };
    ASSERT_EQ(WORKVAT_AddTPThread(m_pool, &task), 0);
    ASSERT_TRUE(WaitFor([&] { return task.m_runs.load() >= 3 && task.m_inside.load() == 0; }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(task.m_runs.load(), 3);
    // Registered again after removing itself, it runs again, still on one thread at a time.
    ASSERT_EQ(WORKVAT_AddTPThread(m_pool, &task), 0);
    // The count goes on from 3, so 6 means three more runs. The action no longer matches, which
    // leaves the task registered for the Del below.
    EXPECT_TRUE(WaitFor([&] { return task.m_runs.load() >= 6; }));
    EXPECT_EQ(WORKVAT_DelTPThread(m_pool, &task), 0);
    EXPECT_EQ(task.m_overlaps.load(), 0);
}

TEST_F(WorkvatTest, UnknownHandlesAndNullTasksAreRefused) {
    CountingTask task;
    // A non-null address that no Start call returned; it must be refused without being used as a
    // pool.
    int notAPool = 0;
    EXPECT_EQ(WORKVAT_AddTPThread(nullptr, &task), 1);
    EXPECT_EQ(WORKVAT_AddTPThread(&notAPool, &task), 1);
    EXPECT_EQ(WORKVAT_AddTPThread(m_pool, nullptr), 1);
    EXPECT_EQ(WORKVAT_DelTPThread(m_pool, &task), 1);
    EXPECT_EQ(WORKVAT_StopWorkvat(&notAPool), 1);
}

TEST_F(WorkvatTest, StopWaitsForRunsAndForgetsTheTasks) {
    CountingTask task;
    task.m_action = [] { std::this_thread::sleep_for(2ms); };
    ASSERT_EQ(WORKVAT_AddTPThread(m_pool, &task), 0);
    ASSERT_TRUE(WaitFor([&] { return task.m_runs.load() >= 2; }));
    ASSERT_EQ(WORKVAT_StopWorkvat(m_pool), 0);
    // Keeps TearDown from stopping the same pool twice.
    m_pool = nullptr;
    EXPECT_EQ(task.m_inside.load(), 0);
    const int runs = task.m_runs.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(task.m_runs.load(), runs);
}

}  // namespace
