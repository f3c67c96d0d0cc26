/*
 * Puts a C-style interface over the pools: a handle is the pool's address, and it is looked up in
 * a locked set before it is dereferenced, so an unknown one yields 1. Starting registers a pool,
 * stopping takes it out and deletes it, and the last balancing UnInitialize deletes those left.
 */
#include <mutex>
#include <set>

#include "WorkPool.h"
#include "workvat/workvat.h"

namespace workvat {
namespace {
std::mutex g_lock;
int g_nInitCount = 0;          // guarded by g_lock
std::set<CWorkPool*> g_pools;  // guarded by g_lock; the handles that are valid

// Looks the handle up; pools are only deleted by StopWorkvat, which callers do not race with their own use.
CWorkPool* FindPool(WORKVAT_HANDLE hPool) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_pools.find(static_cast<CWorkPool*>(hPool));
    return it == g_pools.end() ? nullptr : *it;
}
}  // namespace
}  // namespace workvat

using namespace workvat;

int WORKVAT_Initialize(void) {
    std::lock_guard<std::mutex> lock(g_lock);
    ++g_nInitCount;
    return 0;
}

int WORKVAT_UnInitialize(void) {
    std::set<CWorkPool*> pools;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // After two Initialize calls the first UnInitialize just lowers the count to 1; at 0 it
        // stays 0.
        if (g_nInitCount == 0 || --g_nInitCount > 0) return 0;
        // Pools are deleted outside g_lock, since deleting joins their threads and a task still
        // running may need that lock to add or remove tasks.
        pools.swap(g_pools);
    }
    for (CWorkPool* pPool : pools) delete pPool;
    return 0;
}

WORKVAT_HANDLE WORKVAT_StartWorkvat(int nThreadCount) {
    auto* pPool = new (std::nothrow) CWorkPool(nThreadCount);
    if (pPool == nullptr) return nullptr;
    if (!pPool->Start()) {
        delete pPool;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_pools.insert(pPool);
    return pPool;
}

int WORKVAT_StopWorkvat(WORKVAT_HANDLE hPool) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Erasing first lets one caller win: a second stop of the same handle gets 1 and deletes
        // nothing.
        if (g_pools.erase(static_cast<CWorkPool*>(hPool)) == 0) return 1;
    }
    delete static_cast<CWorkPool*>(hPool);
    return 0;
}

int WORKVAT_AddTPThread(WORKVAT_HANDLE hPool, CWorkvatTask* pTask) {
    CWorkPool* pPool = FindPool(hPool);
    return pPool == nullptr ? 1 : pPool->Add(pTask);
}

int WORKVAT_DelTPThread(WORKVAT_HANDLE hPool, CWorkvatTask* pTask) {
    CWorkPool* pPool = FindPool(hPool);
    // This can block until a run ends, but g_lock is already released by then.
    return pPool == nullptr ? 1 : pPool->Del(pTask);
}
