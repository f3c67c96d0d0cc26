#pragma once

// What the two transfer jobs share: the owner's four callbacks and the notice path from the library's thread.
// A job runs one transfer at a time on the thread that made it; the library calls back on its own thread and
// the notices reach the job's handler on the job's thread, never after Stop or the job's destruction.
//
// Idle (no handle) -> Start -> running -> progress notices -> completed (handle kept, results readable) or
// failed (handle already closed). Stop returns any state to idle.

#include <QString>

#include <functional>
#include <memory>

#include "command/transfer/TransferNotifier.h"

// The library's transport code for a request or connection that failed; also reported for a refused start.
constexpr int kTransferRequestFailed = 101;
// The result code of a transfer that the server or the device stopped: reported as a stop, not as a failure.
constexpr int kTransferStopped = 2;

// A progress figure as the transfer windows show it ("42%").
inline QString TransferPercent(int percent) {
    return QString::number(percent) + u'%';
}

class CTransferJob {
public:
    // An empty callback is never called.
    std::function<void(CTransferJob*)> OnDone;
    std::function<void(CTransferJob*, QString failureText)> OnFailed;
    std::function<void(CTransferJob*, int nPercent)> OnProgress;
    std::function<void(CTransferJob*)> OnStopped;

    virtual ~CTransferJob() = default;
    CTransferJob(const CTransferJob&) = delete;
    CTransferJob& operator=(const CTransferJob&) = delete;

    bool IsRunning() const { return m_hHandle != nullptr; }
    QString GetFailureText() const { return m_failureText; }
    // The result code of the last failure (0 before one).
    int GetFailureCode() const { return m_nFailureCode; }
    // Closes an open transfer (after it returns no notice of it arrives); then, when notify is true and
    // OnStopped is set, calls OnStopped whether or not a transfer was open.
    void Stop(bool notify);

protected:
    CTransferJob();
    // Closes the library handle (stop, then close).
    virtual void CloseHandle() = 0;
    virtual void OnNotice(int nCode, int nValue) = 0;
    // Ends the transfer as failed with this result code and text: closes the handle, then OnFailed.
    void Fail(int nCode, const QString& text);
    void ReportProgress(int nPercent);
    void ReportDone();

    void* m_hHandle = nullptr;
    QString m_failureText;
    int m_nFailureCode = 0;
    std::unique_ptr<CTransferNotifier> m_notifier;
};
