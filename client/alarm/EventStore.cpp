/*
 * Records dropped from the list go back to the pool before the observer is told.
 */
#include "alarm/EventStore.h"

CEventStore::~CEventStore() {
    for (_tagEventInfo* event : m_systemEvents) m_pool.Put(event);
}

void CEventStore::AddSystemEvent(_tagEventInfo* event) {
    if (event == nullptr) return;
    if (m_systemEvents.size() > kMaxEntries - 1) {
        for (_tagEventInfo* old : m_systemEvents) m_pool.Put(old);
        m_systemEvents.clear();
    }
    m_systemEvents.push_front(event);
    // Told once, after the insert, so an overflow never shows the observer an empty list.
    Changed();
}

void CEventStore::ClearSystemEvents() {
    for (_tagEventInfo* event : m_systemEvents) m_pool.Put(event);
    m_systemEvents.clear();
    Changed();
}
