#pragma once

// One download of a found file (SearchFileRecord) to a local path, either plain, through the media library's
// file download, or of a time span through a playback session (CPlayback) of its own. The plain way only
// relays the library's messages — 4 progress (bytes written), 1 failed (the result code; 102 when the local
// file could not be written), 3 finished — to a window, a callback, or both, on the library's thread; the
// playback way posts the session's 1025-1027 to the window given by SetPlaybackNotify. One download at a
// time: the owner stops it (Stop) before it starts the next and before it deletes the object. The library
// calls are a table that tests replace.

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/WinTypes.h"
#include "streamora/streamora.h"

struct DownFileCalls {
    int (*open)(STREAMORA_HANDLE*, int nFileType) = &STREAMORA_DFOpenDownFile;
    int (*setMsgCB)(STREAMORA_HANDLE, void* pUser, TransMsgCallback) = &STREAMORA_DFSetDFileMsgCB;
    int (*start)(STREAMORA_HANDLE, const SearchFileRecord*, const char* pszLocalPath) = &STREAMORA_DFStartDownFile;
    int (*stop)(STREAMORA_HANDLE) = &STREAMORA_DFStopDownFile;
    int (*close)(STREAMORA_HANDLE) = &STREAMORA_DFCloseDownFile;
    int (*getFlowRate)(STREAMORA_HANDLE, int* pRate) = &STREAMORA_DFGetFlowRate;
};
void SetDownFileCalls(const DownFileCalls& calls);
const DownFileCalls& GetDownFileCalls();

class CPlayback;

class CDownFile {
public:
    // Called on the library's thread with (message, param, user); must not block or delete the object.
    using Callback = int (*)(int nMessage, int nParam, void* pUser);

    explicit CDownFile(int nFileType);
    virtual ~CDownFile();
    CDownFile(const CDownFile&) = delete;
    CDownFile& operator=(const CDownFile&) = delete;

    // Notices go to window as message, with the generation above the code (NoticeWord).
    void SetNotify(HWND window, UINT message, uint32_t generation = 0);
    void SetCallback(void* pUser, Callback pfnCallback);
    // 1 when the download started; 0 when not (nothing is reported for it then).
    int Start(const SearchFileRecord* pFile, const QString& localPath);
    // Downloads the span beginMs..endMs (offsets from the file's begin) through a playback session into a
    // record file; 1 when it started, 0 when not.
    int StartByPlayback(const SearchFileRecord* pFile, const QString& localPath, int nBeginMs, int nEndMs, int nFlag);
    // The notify window, message and generation of the session of the next StartByPlayback, which hands them
    // over before it starts the session (the session reads them unlocked on the library's thread).
    void SetPlaybackNotify(HWND window, UINT message, uint32_t generation = 0);
    // 1 when a plain download was open (the library closes the local file, deleting it when still empty);
    // 0 after ending a playback-way download or when idle.
    int Stop();
    // KB/s of the running download, 0 when none.
    int GetFlowRate() const;
    // The session's download position (0-100); 1 without a session or at the edges.
    int GetDownProgress(int* pPosition) const;

private:
    static void DownMsgCallback(int nMessage, int nParam, void* pUser);
    int OnDownMsg(int nMessage, int nParam);

    STREAMORA_HANDLE m_hDownload = nullptr;
    int m_nFileType;
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMsg = 0;
    uint32_t m_nNotifyGeneration = 0;
    HWND m_hPlaybackNotifyWnd = nullptr;
    UINT m_nPlaybackNotifyMsg = 0;
    uint32_t m_nPlaybackNotifyGeneration = 0;
    void* m_pUser = nullptr;
    Callback m_pfnCallback = nullptr;
    std::unique_ptr<CPlayback> m_pPlayback;
};
