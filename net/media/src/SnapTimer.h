#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "netcommon/NetLock.h"
#include "platform/WinTypes.h"
#include "streamora/streamora.h"
#include "workvat/workvat.h"

namespace streamora {

class CSnapTask;

// The library's one timed-snapshot scheduler: a pool task that runs every task (in key order "%s&%d") once per
// run interval. Locks: m_runLock is held by Run while it runs the tasks and by whatever deletes tasks, since
// both wait for snapshot channels (stopping a shot waits for its callbacks); m_taskLock guards the map and is
// held for nothing else, so that the picture callback, on a channel's thread, may take it (adding a task or
// changing its times). m_cbLock is a leaf taken from the snapshot channels' callbacks.
//
// It leaves the pool when the library stops (STREAMORA_UnInitialize) and is deleted only after that, at unload:
// a pool thread never runs a scheduler that is gone.
class CSnapTimer : public CWorkvatTask {
public:
    // Made on first use; nullptr when it cannot be made.
    static CSnapTimer* GetInstance();
    // At unload, after the library has stopped.
    static void DestroyInstance();

    int Run() override;

    int Open();
    void SetRunInterval(DWORD nMs) { m_nRunIntervalMs = nMs; }
    void SetCallback(void* pUser, SnapTimerDataCallback pfnCallback);
    // Action 0 add, 1 remove, 2 change times: 0 when done, else 1.
    int SetDevice(const char* pszDevIdno, int nChannel, int nAction, int nTimedSec, int nBurstSec, int nBurstCount);
    // Leaves the pool and drops every task (their shots stopped).
    int StopAll();

    void Deliver(const CSnapTask& task, const uint8_t* pPicture, size_t nLength);

private:
    CSnapTimer();
    // Deletes tasks taken out of the map (their shots stopped).
    void DeleteTasks(std::unique_ptr<CSnapTask> pTask, std::map<std::string, std::unique_ptr<CSnapTask>> tasks = {});

    netcommon::CNetLock m_runLock;   // a task is deleted only while Run is not running it
    netcommon::CNetLock m_taskLock;  // guards the map
    std::map<std::string, std::unique_ptr<CSnapTask>> m_tasks;

    netcommon::CNetLock m_cbLock;
    SnapTimerDataCallback m_pfnData = nullptr;
    void* m_pDataUser = nullptr;

    std::atomic<DWORD> m_nRunIntervalMs{100};
    DWORD m_nLastRunTick = 0;  // Run's own
    std::atomic<WORKVAT_HANDLE> m_hPool{nullptr};
};

}  // namespace streamora
