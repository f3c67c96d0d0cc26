/*
 * Maps the opaque handles given to callers to map windows and their tracks. Both kinds draw from
 * one counter, and a track entry refers to its map by handle, so looking up a track goes through
 * the map table too.
 */
#include "MapHandles.h"

#include "MapWindow.h"

namespace cartola {

CMapHandles& CMapHandles::Instance() {
    static CMapHandles handles;
    return handles;
}

void* CMapHandles::AddMap(CMapWindow* window) {
    // Counting before use means 0 is never handed out, so a null handle is not found.
    uintptr_t handle = ++m_nLast;
    m_maps[handle] = window;
    return reinterpret_cast<void*>(handle);
}

CMapWindow* CMapHandles::Map(void* handle) {
    auto it = m_maps.find(reinterpret_cast<uintptr_t>(handle));
    // The QPointer turns null when the window is destroyed elsewhere, so the entry may remain
    // while the result is nullptr.
    return it == m_maps.end() ? nullptr : it->second.data();
}

CMapWindow* CMapHandles::RemoveMap(void* handle) {
    uintptr_t key = reinterpret_cast<uintptr_t>(handle);
    auto it = m_maps.find(key);
    if (it == m_maps.end()) return nullptr;
    CMapWindow* window = it->second.data();
    m_maps.erase(it);
    // Without this the entries of the map's tracks would stay in the table for the rest of the
    // run.
    std::erase_if(m_tracks, [key](const auto& entry) { return entry.second.mapHandle == key; });
    return window;
}

void* CMapHandles::AddTrack(void* mapHandle, int nTrackId) {
    uintptr_t handle = ++m_nLast;
    m_tracks[handle] = {reinterpret_cast<uintptr_t>(mapHandle), nTrackId};
    return reinterpret_cast<void*>(handle);
}

TrackRef CMapHandles::Track(void* handle) {
    auto it = m_tracks.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_tracks.end()) return {};
    return {Map(reinterpret_cast<void*>(it->second.mapHandle)), it->second.nTrackId};
}

void CMapHandles::RemoveTrack(void* handle) {
    m_tracks.erase(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace cartola
