/*
 * Moves notices from the library's thread to the notifier's own through a locked queue: each Post
 * adds a pair and a queued Drain call, and Drain hands pairs to the handler until none is left.
 */
#include "command/transfer/TransferNotifier.h"

#include <QPointer>

CTransferNotifier::CTransferNotifier(Handler handler) : m_handler(std::move(handler)) {}

void CTransferNotifier::LibraryCallback(int nCode, int nValue, void* pUser) {
    if (pUser != nullptr) static_cast<CTransferNotifier*>(pUser)->Post(nCode, nValue);
}

void CTransferNotifier::Post(int nCode, int nValue) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending.emplace_back(nCode, nValue);
    }
    QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void CTransferNotifier::Discard() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending.clear();
}

void CTransferNotifier::Drain() {
    const QPointer<CTransferNotifier> alive(this);
    while (alive) {
        std::pair<int, int> notice;
        {
            // The lock covers only the removal. The handler runs without it, because it may call
            // Discard or Post, which take the same non-recursive mutex.
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_pending.empty()) return;
            notice = m_pending.front();
            m_pending.pop_front();
        }
        // The handler may stop the transfer (Discard), start another, or delete its job and this notifier.
        m_handler(notice.first, notice.second);
    }
}
