#pragma once

// The picture loader behind the picture cell of the build-variant hooks (feature bit 16): downloads the
// announced picture files one at a time into the download folder, and its worker shows each finished file in
// its owner cell, at most one new picture per turn (1 s), with the vehicle and channel as the cell's title.
// At most one loader exists (CVersionForUndefine owns it); it belongs to one cell at a time.
//
// Threads: the hooks on the UI thread; the worker (Run); the media library's download thread
// (OnDownloadMessage). The worker only posts WM_PV_PICTURE to the owner cell, which repaints and retitles on
// the UI thread (ApplyShownPicture), so Stop can wait for the worker without limit.
// Locks: the record lock (record queue, current record) before the task lock (task queue, picture, shown
// task), never the reverse; the id lock alone.

#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/ThreadBase.h"
#include "platform/WinTypes.h"
#include "streamora/streamora.h"

class CDownFile;
class CImgBase;
class IPVPlayerCell;
class QPainter;
class QRect;

// A downloaded picture waiting to be shown.
struct PictureTask {
    QString path;
    std::string devIdno;
    int nChannel = 0;
};

class CCellPictureLoader {
public:
    static constexpr DWORD kTurnMs = 1000;

    explicit CCellPictureLoader(IPVPlayerCell* owner);
    ~CCellPictureLoader();
    CCellPictureLoader(const CCellPictureLoader&) = delete;
    CCellPictureLoader& operator=(const CCellPictureLoader&) = delete;

    // A shorter turn for tests (before Start).
    void SetTurnMs(DWORD nTurnMs) { m_nTurnMs = nTurnMs; }

    IPVPlayerCell* GetOwner() const { return m_pOwner; }
    // UI thread; the worker posts to the owner's window, taken here.
    void SetOwner(IPVPlayerCell* owner);
    // 0 when already started; else the worker's start result.
    int Start();
    // 0 when not started; else stops the worker (waiting for it), drops the picture and returns 1. Queued
    // records and tasks stay for the next start.
    int Stop();
    bool IsStarted() const { return m_bStarted; }
    // The state the hooks report: 1 while started, else 0.
    int GetState() const { return m_bStarted ? 1 : 0; }

    void QueueFileRecord(const SearchFileRecord& record);
    void QueueId(int nId);
    void ClearQueue();
    int GetRecordCount() const;
    int GetIdCount() const;

    // Draws the shown picture into the rectangle when there is a valid one, or says why it cannot be shown
    // (refused for its size, or no picture).
    void UpdatePicture(QPainter* painter, const QRect& rect);
    bool HasPicture() const;
    // UI thread, on the owner's WM_PV_PICTURE (the cell repaints itself): the owner's title becomes the shown
    // picture's vehicle and channel; left alone when no vehicle has the device.
    void ApplyShownTitle();

    // The local file of a record: "<download folder><device>/yyyy-mm-dd/<vehicle>_<file name>".
    static QString PictureTarget(const QString& downloadFolder, const SearchFileRecord& record);

private:
    static DWORD ThreadRoutine(void* pUser);
    static int DownloadMessageCallback(int nMessage, int nParam, void* pUser);
    DWORD Run();
    int StopDownload();
    void StartDownload(const SearchFileRecord& record);
    void OnDownloadMessage(int nMessage, int nParam);
    void PushTask(PictureTask task);
    bool PopTask(PictureTask* pTask);
    int ShowNextPicture();

    IPVPlayerCell* m_pOwner;                    // UI thread
    std::atomic<HWND> m_hOwnerWindow{nullptr};  // the owner's window, for the worker
    CThreadBase m_thread;
    bool m_bStarted = false;  // UI thread
    DWORD m_nTurnMs = kTurnMs;
    std::atomic<bool> m_bDownloading{false};
    std::atomic<bool> m_bReady{true};
    const QString m_strDownloadFolder;
    std::unique_ptr<CDownFile> m_pDownload;  // worker (and the destructor once the worker is gone)
    QString m_strDownloadPath;               // worker; read under the record lock by the download thread

    mutable std::recursive_mutex m_recordLock;  // guards the record queue and the current record
    std::deque<SearchFileRecord> m_records;
    SearchFileRecord m_current{};

    mutable std::recursive_mutex m_taskLock;  // guards the members below
    std::deque<PictureTask> m_tasks;
    std::unique_ptr<CImgBase> m_pPicture;
    PictureTask m_shown;

    mutable std::mutex m_idLock;  // guards the id queue
    std::deque<int> m_ids;
};
