#pragma once

// Calls made one at a time on a thread of their own, in the order they were given: a library call that copies a
// fleet's list (400,000 device ids, tens of megabytes of fresh memory) runs beside the UI thread instead of on it.
// Wait returns once every call given before it has run, so that the owner ends what the calls use (a library handle)
// only after them. A thread runs while calls are given and ends when none is left; the object's end waits for it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CCallsInOrder {
public:
    CCallsInOrder() = default;
    ~CCallsInOrder();
    CCallsInOrder(const CCallsInOrder&) = delete;
    CCallsInOrder& operator=(const CCallsInOrder&) = delete;

    void Add(std::function<void()> call);
    void Wait();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
    bool m_busy = false;  // the thread runs the calls, until none is left
    std::thread m_thread;
};
