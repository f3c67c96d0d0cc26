/*
 * Keeps the download list and the state of each row, while the transfers themselves are the
 * owner's work. NextWaiting offers a row only while none is downloading; the owner starts it and
 * reports through MarkStarted, and OnDownloadMessage later ends it, which frees the way for the
 * next. Rows are plain indices, valid until a Remove.
 */
#include "playback/logic/DownloadQueue.h"

#include <cstring>

// Each item has its own heap block, so its address stays the same when the vector grows.
size_t CDownloadQueue::Add(const DownloadItem& item, bool alreadyDone) {
    auto owned = std::make_unique<DownloadItem>(item);
    owned->state = alreadyDone ? DownloadState::kFinished : DownloadState::kWaiting;
    m_items.push_back(std::move(owned));
    return m_items.size() - 1;
}

// Rows count in every state, finished and failed ones too. The field sizes bound the comparison,
// so a completely filled field needs no terminator.
bool CDownloadQueue::IsQueued(const SearchFileRecord& file, int location) const {
    for (const auto& item : m_items) {
        if (item->location == location &&
            std::strncmp(item->file.szDevIdno, file.szDevIdno, sizeof file.szDevIdno) == 0 &&
            std::strncmp(item->file.szFile, file.szFile, sizeof file.szFile) == 0)
            return true;
    }
    return false;
}

int CDownloadQueue::Running() const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->state == DownloadState::kDownloading) return static_cast<int>(i);
    return -1;
}

int CDownloadQueue::NextWaiting() const {
    if (Running() >= 0) return -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->state == DownloadState::kWaiting) return static_cast<int>(i);
    return -1;
}

void CDownloadQueue::MarkStarted(size_t row, bool started) {
    m_items.at(row)->state = started ? DownloadState::kDownloading : DownloadState::kFailed;
}

int CDownloadQueue::OnDownloadMessage(int message, int param) {
    const int row = Running();
    if (row < 0) return -1;  // a message of a download already ended
    // Message 1 normally means failure, but with param 63 it finishes the row. Other messages
    // change nothing and give -1.
    if (message == 3 || (message == 1 && param == 63))
        m_items[row]->state = DownloadState::kFinished;
    else if (message == 1)
        m_items[row]->state = DownloadState::kFailed;
    else
        return -1;
    return row;
}

// Changes states only. True tells the caller that the running download was among the rows, so its
// transfer has to be ended as well.
bool CDownloadQueue::Stop(const std::vector<size_t>& rows) {
    bool running = false;
    for (size_t row : rows) {
        DownloadItem& item = *m_items.at(row);
        if (item.state == DownloadState::kDownloading) running = true;
        if (item.state == DownloadState::kDownloading || item.state == DownloadState::kWaiting)
            item.state = DownloadState::kStopped;
    }
    return running;
}

// Rows go back to waiting and start when NextWaiting reaches them; finished rows stay as they are.
void CDownloadQueue::Continue(const std::vector<size_t>& rows) {
    for (size_t row : rows) {
        DownloadItem& item = *m_items.at(row);
        if (item.state == DownloadState::kStopped || item.state == DownloadState::kFailed)
            item.state = DownloadState::kWaiting;
    }
}

// The row must exist, as erase does not check it. Later rows move up by one, so remove several
// from the highest index down.
void CDownloadQueue::Remove(size_t row) {
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(row));
}

// 512 of 2048 bytes gives "25.00%"; an unknown length of 0 or less gives an empty text instead of
// a division by zero.
QString CDownloadQueue::ProgressText(int64_t bytes, int64_t fileLength) {
    if (fileLength <= 0) return {};
    return QString::asprintf("%0.2f%%", static_cast<double>(bytes) * 100.0 / static_cast<double>(fileLength));
}

QString CDownloadQueue::QueuedNamesText(const QStringList& names) {
    QString text;
    for (qsizetype i = 0; i < names.size() && i < 3; ++i) text += names[i] + "\r\n";
    if (names.size() >= 3) text += "...\r\n";
    return text;
}
