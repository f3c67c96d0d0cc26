/*
 * Keeps the snapshot tasks in a map by device and channel and steps them from a pool thread at a
 * set pace. The pool drives Run, callers add, change or remove tasks through SetDevice, and
 * finished pictures come back through Deliver to the one registered callback. Tasks may be added
 * at any time, but they first run once Open has found a pool. StopAll empties the map, so a
 * restart needs both Open and the tasks again.
 */
#include "SnapTimer.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "MediaLog.h"
#include "MediaManager.h"
#include "SnapTask.h"
#include "netcommon/NetUtil.h"
#include "platform/Time.h"

namespace streamora {

using netcommon::CNetAutoLock;

namespace {
std::mutex g_instanceLock;
CSnapTimer* g_pInstance = nullptr;  // guarded by g_instanceLock
}  // namespace

CSnapTimer* CSnapTimer::GetInstance() {
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_pInstance == nullptr) g_pInstance = new (std::nothrow) CSnapTimer();
    return g_pInstance;
}

void CSnapTimer::DestroyInstance() {
    CSnapTimer* pTimer;
    {
        std::lock_guard<std::mutex> lock(g_instanceLock);
        pTimer = g_pInstance;
        g_pInstance = nullptr;
    }
    // Done outside g_instanceLock: StopAll waits for picture callbacks, and one of them may be
    // calling GetInstance through an export.
    if (pTimer != nullptr) pTimer->StopAll();
    delete pTimer;
}

CSnapTimer::CSnapTimer() = default;

int CSnapTimer::Run() {
    if (!netcommon::HasTickElapsed(m_nLastRunTick, m_nRunIntervalMs.load())) return 1;
    {
        CNetAutoLock run(&m_runLock);
        std::vector<CSnapTask*> tasks;
        {
            // Just the pointers are copied under m_taskLock, since a task's Run may wait for a
            // callback that wants this lock. A task added meanwhile waits for the next round.
            CNetAutoLock lock(&m_taskLock);
            tasks.reserve(m_tasks.size());
            for (auto& [key, pTask] : m_tasks) tasks.push_back(pTask.get());
        }
        for (CSnapTask* pTask : tasks) pTask->Run();  // none is deleted while m_runLock is held
    }
    // Taken after the tasks, so the interval counts from the end of a round.
    m_nLastRunTick = GetTickCount();
    return 1;
}

int CSnapTimer::Open() {
    CMediaManager* pManager = CMediaManager::GetInstance();
    WORKVAT_HANDLE hPool = pManager != nullptr ? pManager->GetPool() : nullptr;
    if (hPool == nullptr) return 0;         // nothing runs it until the library is started
    if (m_hPool.load() == hPool) return 0;  // once per pool
    // A failed add leaves m_hPool as it was, so a later Open tries again.
    if (WORKVAT_AddTPThread(hPool, this) == 0) m_hPool = hPool;
    return 0;
}

void CSnapTimer::SetCallback(void* pUser, SnapTimerDataCallback pfnCallback) {
    CNetAutoLock lock(&m_cbLock);
    m_pDataUser = pUser;
    m_pfnData = pfnCallback;
}

int CSnapTimer::SetDevice(const char* pszDevIdno, int nChannel, int nAction, int nTimedSec, int nBurstSec,
                          int nBurstCount) {
    const std::string idno = pszDevIdno != nullptr ? pszDevIdno : "";
    MediaLog(2, "添加抓拍 [设备%s][通道%d][类型%d][定时抓拍间隔%d][连续抓拍间隔%d][连续抓拍数目%d]", idno.c_str(),
             nChannel, nAction, nTimedSec, nBurstSec, nBurstCount);
    const std::string key = idno + "&" + std::to_string(nChannel);
    CNetAutoLock lock(&m_taskLock);
    auto it = m_tasks.find(key);
    // Adding a key that exists, or changing or removing one that does not, falls through to the
    // final 1 and leaves the map alone.
    if (nAction == 0 && it == m_tasks.end()) {
        m_tasks[key] = std::make_unique<CSnapTask>(this, idno, nChannel, nTimedSec, nBurstSec, nBurstCount);
        return 0;
    }
    if (nAction == 2 && it != m_tasks.end()) {
        it->second->SetTimes(nTimedSec, nBurstSec, nBurstCount);
        return 0;
    }
    if (nAction == 1 && it != m_tasks.end()) {
        std::unique_ptr<CSnapTask> pRemoved = std::move(it->second);
        m_tasks.erase(it);
        lock.Unlock();
        DeleteTasks(std::move(pRemoved));
        return 0;
    }
    return 1;
}

void CSnapTimer::DeleteTasks(std::unique_ptr<CSnapTask> pTask,
                             std::map<std::string, std::unique_ptr<CSnapTask>> tasks) {
    // Not while Run runs them, and without m_taskLock: stopping a shot waits for its callbacks, and the picture
    // callback may call SetDevice.
    CNetAutoLock run(&m_runLock);
    // Emptied explicitly while the lock is held: the parameters themselves are destroyed only
    // after the local lock has been released.
    pTask.reset();
    tasks.clear();
}

int CSnapTimer::StopAll() {
    WORKVAT_HANDLE hPool = m_hPool.exchange(nullptr);
    if (hPool != nullptr) WORKVAT_DelTPThread(hPool, this);
    std::map<std::string, std::unique_ptr<CSnapTask>> tasks;
    {
        CNetAutoLock lock(&m_taskLock);
        // A Run in progress may still hold plain pointers to these tasks; they stay alive until
        // DeleteTasks gets m_runLock.
        tasks.swap(m_tasks);
    }
    DeleteTasks(nullptr, std::move(tasks));
    return 0;
}

void CSnapTimer::Deliver(const CSnapTask& task, const uint8_t* pPicture, size_t nLength) {
    // Held through the callback, so a SetCallback on another thread waits for it, and the old user
    // pointer is out of use once that call returns.
    CNetAutoLock lock(&m_cbLock);
    if (m_pfnData == nullptr) return;
    MediaLog(2, "[%s-通道%d] 抓拍成", task.DevIdno().c_str(), task.Channel());
    m_pfnData(task.DevIdno().c_str(), task.Channel(), pPicture, static_cast<int>(nLength), m_pDataUser);
}

}  // namespace streamora
