#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "workvat/workvat.h"

namespace workvat {

// One pool: its threads share one task list. An entry stays in the list while its task runs even after it was
// removed, so that a remover can wait for exactly that run to end.
class CWorkPool {
public:
    explicit CWorkPool(int nThreadCount);
    ~CWorkPool();
    CWorkPool(const CWorkPool&) = delete;
    CWorkPool& operator=(const CWorkPool&) = delete;

    bool Start();
    void Stop();
    int Add(CWorkvatTask* pTask);
    int Del(CWorkvatTask* pTask);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        uint64_t nId = 0;
        CWorkvatTask* pTask = nullptr;
        bool bRunning = false;
        bool bRemoved = false;
        Clock::time_point due;
    };

    void ThreadMain();

    int m_nThreadCount;
    std::vector<std::thread> m_threads;

    // guarded by m_lock
    std::mutex m_lock;
    std::condition_variable m_wake;  // a task became due or the pool stops
    std::condition_variable m_done;  // a run ended or an entry went
    std::list<Entry> m_entries;
    std::unordered_set<CWorkvatTask*> m_running;
    uint64_t m_nNextId = 1;
    bool m_bStopping = false;
};

}  // namespace workvat
