#include "map/track/TrackAddressCache.h"

#include <mutex>
#include <set>

#include "model/GPSAddreeParseManager.h"

namespace {

// The caches alive: an answer for a cache that has gone is dropped, and a cache
// cannot go while an answer is being posted to it.
std::mutex g_aliveLock;
std::set<const CTrackAddressCache*> g_alive;

void OnGeocoderAnswer(int bFound, const QString& address, const QString&, int32_t nTag, void* pUser) {
    CTrackAddressCache::Answer(static_cast<CTrackAddressCache*>(pUser), nTag, bFound != 0, address);
}

}  // namespace

CTrackAddressCache::CTrackAddressCache(RequestFn request, QObject* parent)
    : QObject(parent), m_request(std::move(request)) {
    if (!m_request)
        m_request = [this](int32_t tag, int32_t longitude, int32_t latitude) {
            return g_GPSAddreeParseManager.RequestAddress(&OnGeocoderAnswer, this, tag, longitude, latitude) != 0;
        };
    std::lock_guard guard(g_aliveLock);
    g_alive.insert(this);
}

CTrackAddressCache::~CTrackAddressCache() {
    std::lock_guard guard(g_aliveLock);
    g_alive.erase(this);
}

void CTrackAddressCache::Answer(CTrackAddressCache* cache, int32_t tag, bool bFound, const QString& address) {
    std::lock_guard guard(g_aliveLock);
    if (!g_alive.count(cache)) return;
    QMetaObject::invokeMethod(
        cache, [cache, tag, bFound, address] { cache->OnAnswer(tag, bFound, address); }, Qt::QueuedConnection);
}

QString CTrackAddressCache::Address(int index, int32_t longitude, int32_t latitude) {
    if (auto it = m_addresses.find(index); it != m_addresses.end()) return it->second;
    if (m_asked.count(index) || m_pending.size() >= kMaxPending) return {};
    const int32_t tag = m_nNextTag++;
    if (m_nNextTag <= 0) m_nNextTag = 1;
    m_pending[tag] = index;
    m_asked.insert(index);
    if (!m_request(tag, longitude, latitude)) {
        // Not sent (no geocoder, queue full): the row asks again when it is drawn
        // again.
        m_pending.erase(tag);
        m_asked.erase(index);
    }
    return {};
}

QString CTrackAddressCache::Known(int index) const {
    const auto it = m_addresses.find(index);
    return it != m_addresses.end() ? it->second : QString();
}

void CTrackAddressCache::Clear() {
    m_pending.clear();
    m_asked.clear();
    m_addresses.clear();
}

void CTrackAddressCache::OnAnswer(int32_t tag, bool bFound, const QString& address) {
    auto it = m_pending.find(tag);
    if (it == m_pending.end()) return;  // asked before the last Clear
    const int index = it->second;
    m_pending.erase(it);
    // A point without an address keeps its coordinates and is not asked again.
    if (!bFound || address.isEmpty()) return;
    m_addresses[index] = address;
    emit AddressChanged(index);
}
