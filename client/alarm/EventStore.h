#pragma once

// The system events that the event pane lists, newest first: pool records the store owns until it gives them
// back. It holds at most 120 entries: adding to a list that holds more than 119 empties it first, so the
// 121st entry leaves only itself (the vehicles' alarm and event records are the alarm list's). Observers hear of
// every change (the event pane's lists draw from here). UI thread.

#include <deque>
#include <functional>
#include <vector>

#include "services/EventPool.h"

class CEventStore {
public:
    static constexpr size_t kMaxEntries = 120;

    explicit CEventStore(CEventPool& pool = g_EventPool) : m_pool(pool) {}
    ~CEventStore();
    CEventStore(const CEventStore&) = delete;
    CEventStore& operator=(const CEventStore&) = delete;

    // Takes the record over (null: nothing).
    void AddSystemEvent(_tagEventInfo* event);
    void ClearSystemEvents();
    const std::deque<_tagEventInfo*>& SystemEvents() const { return m_systemEvents; }

    // Called after every change.
    void SetObserver(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void Changed() {
        if (m_changed) m_changed();
    }

    CEventPool& m_pool;
    std::deque<_tagEventInfo*> m_systemEvents;
    std::function<void()> m_changed;
};
