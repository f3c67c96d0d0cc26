#pragma once

// The rows of one export on their way from the list, read on the UI thread, to the workbook's writer on a
// worker. At most a fixed number of rows wait, so an export holds a few rows' texts however long its list is,
// and the reader is never blocked: a full queue refuses the row, and the writer's next take says that the
// reader waits to be asked back. Any thread.

#include <QStringList>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class CExportRowQueue {
public:
    explicit CExportRowQueue(size_t capacity);

    // ---- reader
    // False when the row was not taken: the queue is full (the reader waits to be asked back) or closed.
    bool Push(QStringList row);
    // No more rows come.
    void Finish();
    // The export ends without a workbook: the writer stops at its next row, later rows are refused.
    void Cancel();

    // ---- writer
    // Waits for rows and moves every waiting one to rows; false when no more will come (all rows of a finished
    // list taken, or cancelled). *pReaderWaits: a row was refused because the queue was full since the last take.
    bool Take(std::vector<QStringList>& rows, bool* pReaderWaits);
    // The writer takes no more rows (it ended or failed): later rows are refused.
    void Close();
    // Runs step unless the export was cancelled, and holds a Cancel off meanwhile: a cancel comes either before
    // the step, which then does not run (false), or after it. For a short step (a file put in place).
    bool RunUnlessCancelled(const std::function<void()>& step);

    bool IsCancelled() const;
    bool IsClosed() const;

private:
    const size_t m_nCapacity;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    // Under m_lock:
    std::vector<QStringList> m_rows;
    bool m_bFinished = false;
    bool m_bCancelled = false;
    bool m_bClosed = false;
    bool m_bReaderWaits = false;
};
