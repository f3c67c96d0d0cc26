#pragma once

// One playback channel of the media library for one found file at a time: playing it into a video window or
// downloading a span of it into a local record file. Positions run from 0 to the range (100 by default) over
// the file's duration; the library's messages become three notifications posted to the notify window:
// 1025 end of file reached, 1026 failed, 1027 all data received.

#include <QString>

#include "platform/WinTypes.h"
#include "streamora/streamora.h"

class CPlayback {
public:
    CPlayback() = default;
    virtual ~CPlayback();
    CPlayback(const CPlayback&) = delete;
    CPlayback& operator=(const CPlayback&) = delete;

    // Notices go to window as message, with the generation above the code (NoticeWord).
    void SetNotify(HWND window, UINT message, uint32_t generation = 0);
    void SetRange(int nRange);
    // Stops a running playback and plays the file (copied) from beginMs to endMs (offsets from the file's
    // begin). A null file replays the last file into the last window; 1 when there is none. Else the
    // library's result.
    int StartPlay(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, int nIFrameOnly,
                  HWND videoWindow);
    // Stops a running download and downloads the span into localPath (the file system's encoding).
    int StartDown(const SearchFileRecord* pFile, int nChannel, int nBeginMs, int nEndMs, int nFlag,
                  const QByteArray& localPath);
    int StopPlay();
    int StopDown();
    int Close();
    int Pause(int nPause);
    int PlaySound(int nOn);
    int SetVolume(int nVolume);
    int SetIFrameOnly(int nOn);
    int GetFlowRate(int* pRate) const;
    int CaptureBMP(const QString& path);
    int GetSource(QString* pDevIdno, int* pChannel) const;
    int GetDuration() const;
    int GetDurationMs() const;
    // Seeks to position × duration / range whole seconds; 1 for a file that ends before it begins.
    int Seek(int nPosition);
    // 0 with the position and the time of day ("HH:MM:SS") of the play time; 1 at the edges of the file.
    int GetPlayPos(int* pPosition, QString* pTimeText) const;
    // 0 with the position of the downloaded time; 1 at the edges (the end is learnt from 1027).
    int GetDownProgress(int* pPosition) const;
    STREAMORA_HANDLE GetHandle() const { return m_hPlayback; }
    const SearchFileRecord& GetFile() const { return m_file; }

    // Library callback (a library thread); user is the session.
    static void PlayMsgCallback(int nCode, void* pUser);
    // The notification of a library code: 0 for none.
    static WPARAM NotificationOfCode(int nCode);

private:
    void Open();
    void OnPlayMsg(int nCode);

    STREAMORA_HANDLE m_hPlayback = nullptr;
    HWND m_hNotifyWnd = nullptr;
    uint32_t m_nNotifyGeneration = 0;
    HWND m_hVideoWnd = nullptr;
    UINT m_nNotifyMsg = 0;
    SearchFileRecord m_file{};
    int m_nChannel = 0;
    int m_nRange = 100;
};
