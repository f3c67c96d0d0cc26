#pragma once

// Carries a transfer's library notices (code 1 failed with a result code, 2 completed, 3 progress in percent)
// from the library's thread to the thread that made the notifier. The library thread only queues the pair
// under a lock and sends an argument-free queued call; the owner's handler runs on the owner's thread.
// Discard() drops what is queued (after the library's Stop, which joins its thread, nothing new arrives).
// Deleting the notifier drops what is still queued, so no handler runs for a gone owner.

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "linkara/linkara.h"

class CTransferNotifier : public QObject {
    Q_OBJECT
public:
    enum Code { kFailed = 1, kCompleted = 2, kProgress = 3 };
    using Handler = std::function<void(int nCode, int nValue)>;

    explicit CTransferNotifier(Handler handler);

    // The library's message callback; pUser is the notifier. Safe from any thread.
    static void LibraryCallback(int nCode, int nValue, void* pUser);
    // Queues a notice as the library would (any thread).
    void Post(int nCode, int nValue);
    // Drops the notices not yet handled (owner's thread).
    void Discard();

private slots:
    void Drain();

private:
    Handler m_handler;
    std::mutex m_lock;  // guards m_pending
    std::deque<std::pair<int, int>> m_pending;
};
