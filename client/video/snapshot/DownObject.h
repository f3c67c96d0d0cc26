#pragma once

// A download job of the live-video module that writes pieces of a picture into a file and reports its end to
// the progress dialog (controls' CDlgDownload): wParam 1 failed, 3 complete (the output path then names the
// picture). The base holds the file and the notification; CDownSnapshot is the device-snapshot job.
//
// Threads: Start and Stop on the UI thread; pieces and media messages on the media library's threads, which
// touch only the job's file (under the file lock) and post.

#include <QString>

#include <cstdio>
#include <functional>
#include <mutex>

#include "controls/DownJob.h"
#include "platform/WinTypes.h"
#include "streamora/streamora.h"

class CDownObject : public CDownJob {
public:
    // The largest picture a job takes; a piece that would pass it fails the job.
    static constexpr long kMaxPictureBytes = 5120000;
    static constexpr int kMaxPathChars = 259;
    // wParam of the notifications.
    static constexpr WPARAM kNotifyFailed = 1;
    static constexpr WPARAM kNotifyDone = 3;

    // The main program's key-frame conversion (CaptureIFrameToPicture): reads the file, 1 and the picture's
    // path on success. Installed by the program; without one the output stays the key frame.
    using PictureConverter = std::function<int(FILE* file, QString& picturePath)>;
    static void SetPictureConverter(PictureConverter converter);

    CDownObject() = default;
    ~CDownObject() override;
    CDownObject(const CDownObject&) = delete;
    CDownObject& operator=(const CDownObject&) = delete;

    // Set by the creator before the start (the path is cut to kMaxPathChars).
    void SetOutputPath(const QString& path);
    void SetSource(int nVehicleId, int nChannel);
    QString GetOutputPath() const;
    int GetVehicleId() const { return m_nVehicleId; }
    int GetChannel() const { return m_nChannel; }

    // CDownJob: the progress dialog's window and message.
    void SetNotify(HWND window, UINT message) override;
    // 1 when started; the base starts nothing.
    int Start() override { return 0; }
    // Stops a running job (the dialog does not look at a result: StopJob gives it).
    void Stop() override { StopJob(); }
    // 1 when it was running; the base returns 0.
    virtual int StopJob() { return 0; }
    // The progress dialog's title; the base has none.
    virtual QString GetTitle() const { return {}; }

    // Places len bytes at offset, zero-filling a gap behind the file's end (media library's thread).
    void WriteAt(const void* data, int len, int offset);
    void Notify(WPARAM wParam, LPARAM lParam);
    void CloseFile();

    // Callbacks registered with streamora, the job as user pointer.
    static void MsgCallback(int nCode, void* pUser);
    static void DataCallback(const void* pPiece, int nLength, int nOffset, void* pUser);

protected:
    // Opens the output file for reading and writing, created or truncated; false when it cannot.
    bool OpenFile();
    // Media messages: -12 the picture is complete; 0, -5, -7 nothing; any other code fails the job.
    void OnSnapMessage(int nCode);
    // Flushes and closes the file, then converts it; the picture's path replaces the output path.
    void FinishPicture();
    // The first failure notifies; later pieces and messages are ignored.
    void Fail();

    int m_nVehicleId = 0;
    int m_nChannel = 0;
    STREAMORA_HANDLE m_hMedia = nullptr;  // UI thread
    HWND m_hNotifyWnd = nullptr;
    UINT m_nNotifyMsg = 0;

private:
    mutable std::mutex m_fileLock;  // guards the members below
    QString m_strOutputPath;
    FILE* m_pFile = nullptr;
    bool m_bEnded = false;  // failed or complete: nothing more is written or notified
};
