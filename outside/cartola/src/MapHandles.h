#pragma once

// The handles of the map window functions: a map handle names a live map window, a track handle a track
// layer of one. Handles are small numbers never reused during the run, so a stale one is refused rather
// than reaching another map. UI thread only.

#include <cstdint>
#include <map>

#include <QPointer>

namespace cartola {

class CMapWindow;

struct TrackRef {
    CMapWindow* window = nullptr;
    int nTrackId = 0;
};

class CMapHandles {
public:
    static CMapHandles& Instance();

    void* AddMap(CMapWindow* window);
    // nullptr for an unknown handle and for a map whose window is gone.
    CMapWindow* Map(void* handle);
    // Forgets the map and its track handles; returns the window (nullptr when unknown).
    CMapWindow* RemoveMap(void* handle);

    void* AddTrack(void* mapHandle, int nTrackId);
    // window nullptr for an unknown handle or a gone map.
    TrackRef Track(void* handle);
    void RemoveTrack(void* handle);

private:
    struct TrackEntry {
        uintptr_t mapHandle = 0;
        int nTrackId = 0;
    };
    uintptr_t m_nLast = 0;
    std::map<uintptr_t, QPointer<CMapWindow>> m_maps;
    std::map<uintptr_t, TrackEntry> m_tracks;
};

}  // namespace cartola
