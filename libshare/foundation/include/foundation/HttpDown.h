#pragma once

#include <QString>

#include <vector>

#include "foundation/ThreadBase.h"

// Downloads one URL (http or https) into a file on its own worker thread and reports progress through the
// callback, on the worker thread:
//   (2, content length)  the server accepted the request; the transfer starts (once)
//   (0, bytes so far)    one more block of at most 8192 bytes was written
//   (1, 2)               finished: every byte of the content length was received and the file is in place
//   (1, 0)               finished without success (any failure, or stopped before the end)
// Exactly one code-1 notification ends every download that was started. The bytes go to a temporary file
// beside the target ("<target>.part") that replaces the target only when complete, just before (1, 2); a
// failed or stopped download leaves an existing target untouched and removes the temporary file.
// Failures are logged at level 2 as "[logo]" followed by "open savefile fail", "200", "m_nFileLen =< 0",
// "exception" or "rename fail". Receivers that touch windows post to their UI thread.
class CHttpDown : public CThreadBase {
public:
    // (code, value, user pointer)
    using Callback = void (*)(int nCode, int nValue, void* pUser);

    static constexpr int kCodeProgress = 0;
    static constexpr int kCodeFinished = 1;
    static constexpr int kCodeStarted = 2;
    static constexpr int kFinishedOk = 2;
    static constexpr int kFinishedFailed = 0;
    static constexpr int kBlockBytes = 8192;

    // Time limits of one download; tests shorten them.
    struct Timing {
        long nConnectTimeoutMs = 30000;
        long nStallSeconds = 60;  // a transfer that receives nothing for this long fails
        DWORD nStopPollMs = 100;  // how often a running transfer looks at the stop event
    };

    CHttpDown() = default;
    ~CHttpDown() override;

    void SetCallback(void* pUser, Callback pfn);
    void SetTiming(const Timing& timing) { m_timing = timing; }
    // Stores both texts and starts the worker. 0 while a download thread is held (until Stop), else 1.
    DWORD Start(const QString& url, const QString& filePath);
    // Stops the worker, waiting without limit; a running transfer ends with (1, 0). Returns 1.
    DWORD Stop();
    // After Stop: the last download failed because its file could not be written (made, written, flushed or put
    // in place), not because of the server or the network.
    bool NotWritten() const { return m_bNotWritten; }

    // Name of the temporary file of a download into filePath.
    static QString TempPathFor(const QString& filePath);

protected:
    DWORD Run() override;

private:
    void Download();
    void Notify(int nCode, int nValue);

    QString m_url;
    QString m_filePath;
    Timing m_timing;
    void* m_pUser = nullptr;
    Callback m_pfn = nullptr;
    bool m_bNotWritten = false;  // the worker's while it runs; read after Stop
};
