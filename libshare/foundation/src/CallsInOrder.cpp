#include "foundation/CallsInOrder.h"

#include <utility>

CCallsInOrder::~CCallsInOrder() {
    Wait();
    if (m_thread.joinable()) m_thread.join();
}

void CCallsInOrder::Add(std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
    if (m_busy) return;
    // The thread of the last calls has left Run: what is left of it needs no lock.
    if (m_thread.joinable()) m_thread.join();
    m_busy = true;
    m_thread = std::thread([this] { Run(); });
}

void CCallsInOrder::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_calls.empty() && !m_busy; });
}

void CCallsInOrder::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_calls.empty()) {
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        lock.unlock();
        call();
        call = nullptr;  // what the call held (a fleet's list) is freed here too, not on the caller's thread
        lock.lock();
    }
    // No thread stays idle between bursts of calls: the program's threads at its exit are its working ones.
    m_busy = false;
    m_changed.notify_all();
}
