/*
 * Pairs a map for lookup with a list for age; both hold the same keys, so a change to one needs
 * the other. Neither a lookup nor a replaced address renews an entry's age.
 */
#include "alarm/marker/AlarmAddressCache.h"

CAlarmAddressCache g_AlarmAddressCache;

bool CAlarmAddressCache::Find(int32_t longitude, int32_t latitude, QString& address) const {
    auto it = m_entries.find({longitude, latitude});
    if (it == m_entries.end()) return false;
    address = it->second;
    return true;
}

void CAlarmAddressCache::Put(int32_t longitude, int32_t latitude, const QString& address) {
    // Capacity 0 must leave here: the eviction loop below would otherwise call front() on an empty
    // list.
    if (address.isEmpty() || m_capacity == 0) return;
    const Key key{longitude, latitude};
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        it->second = address;
        return;
    }
    // With capacity 2 and A, B stored, putting C drops A.
    while (m_entries.size() >= m_capacity) {
        m_entries.erase(m_order.front());
        m_order.pop_front();
    }
    m_order.push_back(key);
    m_entries.emplace(key, address);
}

void CAlarmAddressCache::Clear() {
    m_entries.clear();
    m_order.clear();
}
