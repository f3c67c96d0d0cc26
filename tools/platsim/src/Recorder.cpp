/*
 * Keeps what was received in one mutex-guarded vector, stamps each entry with its arrival tick and
 * wakes waiting threads after each append.
 */
#include "Recorder.h"

#include <chrono>

#include "platform/Time.h"

namespace platsim {

void CRecorder::Add(Received received) {
    received.tick = GetTickCount();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_records.push_back(std::move(received));
    }
    m_changed.notify_all();
}

std::vector<Received> CRecorder::Snapshot() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_records;
}

void CRecorder::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_records.clear();
}

bool CRecorder::WaitFor(const std::function<bool(const std::vector<Received>&)>& pred, DWORD nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_lock);
    // pred runs with m_lock held, so it must not call this recorder's methods: the mutex is not
    // recursive.
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return pred(m_records); });
}

}  // namespace platsim
