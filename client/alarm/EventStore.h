#pragma once

// What the event pane lists, newest first: the system events (pool records the store owns until it gives them
// back) and the vehicles' event records (748-byte copies). Each list holds at most 120 entries: adding to a
// list that holds more than 119 empties it first, so the 121st entry leaves only itself. Observers hear of
// every change (the event pane's lists draw from here). UI thread.

#include <deque>
#include <functional>
#include <vector>

#include "alarm/EventPool.h"
#include "model/AlarmRecord.h"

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

    // Copies the record; a type the user shields is ignored, except online (17) and offline (67).
    void AddEventRecord(const model::VehiAlarmRecord& record);
    void ClearEventRecords();
    const std::deque<model::VehiAlarmRecord>& EventRecords() const { return m_records; }

    // Called after every change.
    void SetObserver(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void Changed() {
        if (m_changed) m_changed();
    }

    CEventPool& m_pool;
    std::deque<_tagEventInfo*> m_systemEvents;
    std::deque<model::VehiAlarmRecord> m_records;
    std::function<void()> m_changed;
};
