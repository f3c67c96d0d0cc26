#pragma once

// The picture mode of a preview cell: the cell follows one vehicle, each alarm picture of it is queued, the
// pictures are downloaded one after the other into the download folder, the latest picture of every channel
// stays in memory, and the cell shows one channel's picture at a time, moving to a channel with a new picture
// at most every switch interval (10 s).
//
// Threads: Init, Start, Stop, NotifyNewPicture, Draw, BuildMenu and UpdateTitle on the UI thread; the worker
// downloads and loads pictures and, to show one, only posts WM_PV_PICTURE to the cell, so Stop can wait for it
// without limit; the download's messages (media library's thread) only clear the downloading flag.
// m_lock guards the image slots, the pending and ready lists and the download state.

#include <QString>

#include <array>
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
class QMenu;
class QPainter;
class QRect;

class CPicturePlay {
public:
    // Image slots: a device reporting more channels is clamped to this many.
    static constexpr int kMaxChannels = 16;
    static constexpr DWORD kTurnMs = 1000;
    static constexpr DWORD kSwitchMs = 10000;

    CPicturePlay();
    virtual ~CPicturePlay();
    CPicturePlay(const CPicturePlay&) = delete;
    CPicturePlay& operator=(const CPicturePlay&) = delete;

    // UI thread: the cell's window is taken here, for the worker's posts.
    void SetOwnerCell(IPVPlayerCell* cell);
    // Shorter turns and switches for tests (before Start).
    void SetIntervals(DWORD nTurnMs, DWORD nSwitchMs);

    // The vehicle and its channel count (clamped to 16, which is logged); one empty image slot per channel.
    void Init(int nVehicleId, int nChannelCount);
    // 0 when already running; else the worker's start result.
    int Start();
    // 0 when not running; else stops the worker (waiting for it) and the download, forgets the queued and
    // downloaded pictures, and returns 1.
    int Stop();
    bool IsRunning() const { return m_bRunning; }
    int GetVehicleId() const { return m_nVehicleId; }
    int GetChannelCount() const { return m_nChannelCount; }
    int GetShownChannel() const;
    // Records waiting to be downloaded.
    int GetPendingCount() const;
    // True when the channel's slot holds a loaded picture.
    bool HasPicture(int nChannel) const;

    // Queues a copy of the record; a channel not below the channel count is logged and dropped.
    void NotifyNewPicture(const SearchFileRecord& record);
    // Draws the shown channel's picture into the rectangle when it has one, or says why it cannot be shown
    // (refused for its size, or no picture).
    void Draw(QPainter* painter, const QRect& rect);
    // While running: the close-picture item (16099, 32966) and a separator at the position.
    void BuildMenu(QMenu* menu, int* pPosition) const;
    // "<vehicle> - <channel>" as the cell's title; empty when the vehicle is unknown.
    void UpdateTitle();

    // The local file a record is downloaded to: with IsSavePic the dated folder with the vehicle's name, else
    // "<vehicle id>-<channel>.jpg" (or "_extra") in the download folder.
    static QString SavedPictureTarget(const QString& downloadFolder, const SearchFileRecord& record);
    static QString PlainPictureTarget(const QString& downloadFolder, int nVehicleId, int nChannel, bool bExtra);

private:
    static DWORD ThreadRoutine(void* pUser);
    static int DownMsgCallback(int nMessage, int nParam, void* pUser);
    DWORD Run();
    // Under the lock.
    void StartDownload(const SearchFileRecord& record);
    void ShowChannel(int nChannel);
    // A loaded picture, or a downloaded file that cannot be shown (refused for its size, or no picture), which the
    // cell tells in its place.
    bool HasShowable(int nChannel) const;

    IPVPlayerCell* m_pCell = nullptr;
    HWND m_hCellWindow = nullptr;
    CThreadBase m_thread;
    bool m_bRunning = false;  // UI thread
    int m_nVehicleId = -1;
    int m_nChannelCount = 0;
    DWORD m_nTurnMs = kTurnMs;
    DWORD m_nSwitchMs = kSwitchMs;
    DWORD m_nLastSwitchTick = 0;  // worker
    bool m_bSwitched = false;     // worker: a channel has been shown since the start
    std::atomic<bool> m_bDownloading{false};
    const QString m_strDownloadFolder;

    mutable std::recursive_mutex m_lock;  // guards the members below
    int m_nShownChannel = -1;
    std::deque<SearchFileRecord> m_pending;
    std::deque<int> m_ready;
    std::unique_ptr<CDownFile> m_pDownload;
    bool m_bReadyForNext = true;
    QString m_strTarget;
    int m_nDownloadChannel = -1;
    std::array<std::unique_ptr<CImgBase>, kMaxChannels> m_images;
};
