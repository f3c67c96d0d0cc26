#pragma once

// The recent answers of the reverse geocoder, so that the alarm lists and the picture viewer can show an
// address at once without waiting for the network: a bounded table from a position (raw coordinates) to its
// address; the oldest answer leaves first when it is full. A miss means "ask asynchronously". UI thread.

#include <cstdint>
#include <list>
#include <map>
#include <utility>

#include <QString>

class CAlarmAddressCache {
public:
    static constexpr size_t kDefaultCapacity = 1024;

    explicit CAlarmAddressCache(size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}

    // True with the address when an answer for the position is kept.
    bool Find(int32_t longitude, int32_t latitude, QString& address) const;
    // Keeps the answer (an empty one is not kept).
    void Put(int32_t longitude, int32_t latitude, const QString& address);
    size_t Size() const { return m_entries.size(); }
    void Clear();

private:
    using Key = std::pair<int32_t, int32_t>;
    size_t m_capacity;
    std::list<Key> m_order;  // oldest first
    std::map<Key, QString> m_entries;
};

extern CAlarmAddressCache g_AlarmAddressCache;
