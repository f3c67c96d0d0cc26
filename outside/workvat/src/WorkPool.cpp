/*
 * Runs registered tasks again and again on a fixed set of threads that share one list. Add queues
 * an entry that is due at once; each thread picks the entry due earliest, calls Run without the
 * lock, then makes it due again. Del takes an entry out and, if it is running, waits for that run
 * unless called from inside it. Stop is final: the stopping flag is never cleared, so later Adds
 * are refused.
 */
#include "WorkPool.h"

#include <algorithm>

namespace workvat {

namespace {
// The task whose Run the current pool thread is in, so that Del from inside that Run does not wait for itself.
thread_local CWorkvatTask* t_pCurrentTask = nullptr;
constexpr auto kRunInterval = std::chrono::milliseconds(WORKVAT_RUN_INTERVAL_MS);
}  // namespace

// The count is forced into 1 to 64: 0 gives one thread, 200 gives 64.
CWorkPool::CWorkPool(int nThreadCount) : m_nThreadCount(std::clamp(nThreadCount, 1, 64)) {}

CWorkPool::~CWorkPool() {
    Stop();
}

bool CWorkPool::Start() {
    try {
        for (int i = 0; i < m_nThreadCount; ++i) m_threads.emplace_back([this] { ThreadMain(); });
    } catch (const std::system_error&) {
        Stop();
        return false;
    }
    return true;
}

void CWorkPool::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock, so a thread that has just tested the flag cannot miss the wake-up
        // before it starts waiting.
        m_bStopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) {
        if (thread.joinable()) thread.join();
    }
    m_threads.clear();
    std::lock_guard<std::mutex> lock(m_lock);
    m_entries.clear();
    m_running.clear();
    m_done.notify_all();
}

int CWorkPool::Add(CWorkvatTask* pTask) {
    if (pTask == nullptr) return 1;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bStopping) return 1;
        for (const Entry& entry : m_entries) {
            // A removed entry whose run is still ending does not count, so the task can be added
            // again meanwhile.
            if (entry.pTask == pTask && !entry.bRemoved) return 1;
        }
        Entry entry;
        entry.nId = m_nNextId++;
        entry.pTask = pTask;
        entry.due = Clock::now();
        m_entries.push_back(entry);
    }
    m_wake.notify_one();
    return 0;
}

int CWorkPool::Del(CWorkvatTask* pTask) {
    std::unique_lock<std::mutex> lock(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [pTask](const Entry& entry) { return entry.pTask == pTask && !entry.bRemoved; });
    if (it == m_entries.end()) return 1;
    if (!it->bRunning) {
        m_entries.erase(it);
        return 0;
    }
    it->bRemoved = true;
    if (t_pCurrentTask == pTask) return 0;  // the run in progress is the caller's own; it ends the task
    // Waiting by id, not by task: if entry 7 is ending and the task is added again as entry 8, the
    // wait ends when 7 goes.
    const uint64_t nId = it->nId;
    m_done.wait(lock, [&] {
        return std::none_of(m_entries.begin(), m_entries.end(), [nId](const Entry& entry) { return entry.nId == nId; });
    });
    return 0;
}

void CWorkPool::ThreadMain() {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStopping) {
        const auto now = Clock::now();
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            // m_running covers a task added again during its old run: its new entry is not
            // flagged, yet must not run in parallel with itself.
            if (it->bRunning || it->bRemoved || m_running.count(it->pTask) != 0) continue;
            if (next == m_entries.end() || it->due < next->due) next = it;
        }
        if (next == m_entries.end()) {
            m_wake.wait(lock);
            continue;
        }
        if (next->due > now) {
            const Clock::time_point due = next->due;  // the entry may go while this thread waits
            m_wake.wait_until(lock, due);
            continue;
        }
        next->bRunning = true;
        CWorkvatTask* pTask = next->pTask;
        m_running.insert(pTask);
        // The iterator stays valid while unlocked: list iterators survive other changes, Del just
        // marks a running entry, and Stop clears the list after joining.
        lock.unlock();
        t_pCurrentTask = pTask;
        pTask->Run();
        t_pCurrentTask = nullptr;
        lock.lock();
        m_running.erase(pTask);
        next->bRunning = false;
        // Counted from the end of the run: with an interval of 10 ms, a 30 ms run starts about
        // every 40 ms.
        next->due = Clock::now() + kRunInterval;
        if (next->bRemoved) m_entries.erase(next);
        m_done.notify_all();
        // Another thread may be waiting for this task to be free; hand it on.
        m_wake.notify_one();
    }
}

}  // namespace workvat
