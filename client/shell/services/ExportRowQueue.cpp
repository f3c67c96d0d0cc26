#include "services/ExportRowQueue.h"

#include <utility>

CExportRowQueue::CExportRowQueue(size_t capacity) : m_nCapacity(capacity) {}

bool CExportRowQueue::Push(QStringList row) {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_bClosed || m_bCancelled || m_bFinished) return false;
        if (m_rows.size() >= m_nCapacity) {
            m_bReaderWaits = true;
            return false;
        }
        m_rows.push_back(std::move(row));
    }
    m_changed.notify_one();
    return true;
}

void CExportRowQueue::Finish() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_bFinished = true;
    }
    m_changed.notify_one();
}

void CExportRowQueue::Cancel() {
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_bCancelled = true;
        m_rows.clear();
    }
    m_changed.notify_one();
}

bool CExportRowQueue::Take(std::vector<QStringList>& rows, bool* pReaderWaits) {
    rows.clear();
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_bCancelled || m_bFinished || !m_rows.empty(); });
    if (m_bCancelled) return false;
    rows.swap(m_rows);
    *pReaderWaits = std::exchange(m_bReaderWaits, false);
    return !rows.empty();
}

void CExportRowQueue::Close() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_bClosed = true;
    m_rows.clear();
}

bool CExportRowQueue::RunUnlessCancelled(const std::function<void()>& step) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_bCancelled) return false;
    step();
    return true;
}

bool CExportRowQueue::IsCancelled() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_bCancelled;
}

bool CExportRowQueue::IsClosed() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_bClosed;
}
