#pragma once

// The download list's rows without the list: each row owns its item (the found file, where it was searched,
// the local path, the state, whether to show it when done). At most one row downloads; the queue says which
// row starts next and how each event moves a row's state.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "streamora/streamora.h"

enum class DownloadState { kFinished = 0, kDownloading = 1, kWaiting = 2, kStopped = 3, kFailed = 4 };

struct DownloadItem {
    SearchFileRecord file{};
    int fileType = 0;
    int location = 0;
    QString localPath;
    DownloadState state = DownloadState::kWaiting;
    bool showWhenDone = false;
};

class CDownloadQueue {
public:
    // A new row: finished when the local copy is already whole, else waiting. Returns its index.
    size_t Add(const DownloadItem& item, bool alreadyDone);
    // A row of the same device, location and device path exists (any state).
    bool IsQueued(const SearchFileRecord& file, int location) const;
    size_t Size() const { return m_items.size(); }
    DownloadItem& Item(size_t row) { return *m_items.at(row); }
    const DownloadItem& Item(size_t row) const { return *m_items.at(row); }
    // The row downloading, or -1.
    int Running() const;
    // The first waiting row, or -1; none while a row downloads.
    int NextWaiting() const;
    void MarkStarted(size_t row, bool started);
    // A message of the running plain download: 3, and 1 with 63, finish it; other 1s fail it; 4 is progress.
    // Returns the running row it moved, or -1.
    int OnDownloadMessage(int message, int param);
    // The user stops rows that download or wait; true when the running one was among them.
    bool Stop(const std::vector<size_t>& rows);
    // Stopped and failed rows wait again.
    void Continue(const std::vector<size_t>& rows);
    // The row goes with its item.
    void Remove(size_t row);

    // "%0.2f%%" of bytes over the file's length.
    static QString ProgressText(int64_t bytes, int64_t fileLength);
    // The names of already-queued files for the popup: at most three, each followed by "\r\n", and "...\r\n"
    // after the third.
    static QString QueuedNamesText(const QStringList& names);

private:
    std::vector<std::unique_ptr<DownloadItem>> m_items;
};
