#pragma once

// The device-list download that follows a device-change push: records arrive on the download thread and are
// staged (vehicles, groups, devices; the model's CFleetDownload reads them with size checks); the end or the
// failure is posted to the notify window as WM_DEVLIST_STAGE (3 finished, 2 failed) with the download's
// generation, whose handler on the UI thread takes the staged fleet (TakeFleet) or drops it. A stage of an
// earlier download still on its way when the next one started is stale (IsCurrent): it must touch neither the
// new stage nor the model. The handle stays open after it finished and is closed by the next Start or by Stop.

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/MutexLock.h"
#include "model/FleetDownload.h"
#include "platform/WinTypes.h"

class CDevListDownload {
public:
    ~CDevListDownload();

    // Stops a running download, then opens and starts a new one reporting to notify. ignoreGroups: groups of
    // the download are dropped (the bus-line build). The start's result (0 started).
    int Start(HWND notify, bool ignoreGroups);
    // Stops and closes the handle (no callback after it returns) and drops what was staged.
    void Stop();
    bool IsDownloading() const { return m_downloading; }

    // WM_DEVLIST_STAGE's word: the stage and the generation of the download that posted it.
    static WPARAM StageWord(int stage, uint32_t generation);
    static int StageOf(WPARAM word);
    static uint32_t GenerationOf(WPARAM word);
    // Whether a stage of this generation belongs to the download started last.
    bool IsCurrent(uint32_t generation) const { return generation == m_generation.load(); }

    // The staged fleet, the stage left empty.
    std::shared_ptr<CFleetDownload> TakeFleet();
    void ClearStaged();

    // One record of the download (download thread).
    void OnDownloadData(int kind, const void* record);
    static void DownloadCallback(int nKind, const void* pRecord, void* pUser);

private:
    CMutexLock m_lock;  // guards m_staged
    CFleetDownload m_staged;
    void* m_handle = nullptr;  // UI thread
    bool m_downloading = false;
    HWND m_notify = nullptr;
    bool m_ignoreGroups = false;
    std::atomic<uint32_t> m_generation{0};  // set by Start on the UI thread, read by the download thread
};
