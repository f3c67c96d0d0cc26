/*
 * Keeps, for each map handle, a table of marker values in memory, with one mutex held through each
 * whole call. Insert creates the map's table when needed and hands out the key that Update, Select
 * and Remove take; given an unknown map or key, those three change nothing and return false.
 */
#include "MarkerBook.h"

namespace cartola {

int CMarkerBook::Insert(const void* hMap) {
    std::lock_guard<std::mutex> guard(m_lock);
    MapMarkers& map = m_maps[hMap];
    // Keys start at 1 for each map, and Remove does not lower the counter, so a removed marker's
    // key is not handed out again.
    int key = ++map.nLastKey;
    map.markers[key] = MarkerValues{};
    return key;
}

bool CMarkerBook::Update(const void* hMap, int nKey, const MarkerValues& values) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto map = m_maps.find(hMap);
    if (map == m_maps.end()) return false;
    auto it = map->second.markers.find(nKey);
    if (it == map->second.markers.end()) return false;
    // Only Select changes the selection: the stored flag outlives the assignment, and the caller's
    // bSelected is ignored.
    bool bSelected = it->second.bSelected;
    it->second = values;
    it->second.bSelected = bSelected;
    return true;
}

bool CMarkerBook::Select(const void* hMap, int nKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto map = m_maps.find(hMap);
    if (map == m_maps.end() || !map->second.markers.count(nKey)) return false;
    for (auto& [key, marker] : map->second.markers) marker.bSelected = key == nKey;
    return true;
}

bool CMarkerBook::Remove(const void* hMap, int nKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto map = m_maps.find(hMap);
    return map != m_maps.end() && map->second.markers.erase(nKey) > 0;
}

}  // namespace cartola
