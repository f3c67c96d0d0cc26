#include "alarm/EventStore.h"

#include "model/VMgrDeviceUserAlarmShield.h"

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
    Changed();
}

void CEventStore::ClearSystemEvents() {
    for (_tagEventInfo* event : m_systemEvents) m_pool.Put(event);
    m_systemEvents.clear();
    Changed();
}

void CEventStore::AddEventRecord(const model::VehiAlarmRecord& record) {
    const int type = record.AlarmType();
    if (type != model::alarmtype::kOnline && type != model::alarmtype::kOffline &&
        g_VMgrDeviceUserAlarmShield.IsShielded(type))
        return;
    if (m_records.size() > kMaxEntries - 1) m_records.clear();
    m_records.push_front(record);
    Changed();
}

void CEventStore::ClearEventRecords() {
    m_records.clear();
    Changed();
}
