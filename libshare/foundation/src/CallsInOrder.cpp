#include "foundation/CallsInOrder.h"

#include <utility>

CCallsInOrder::~CCallsInOrder() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CCallsInOrder::Add(std::function<void()> call) {
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

void CCallsInOrder::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_calls.empty() && !m_busy; });
}

void CCallsInOrder::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_calls.empty() || m_ending; });
        if (m_calls.empty()) return;
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        m_busy = true;
        lock.unlock();
        call();
        call = nullptr;  // what the call held (a fleet's list) is freed here too, not on the caller's thread
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}
