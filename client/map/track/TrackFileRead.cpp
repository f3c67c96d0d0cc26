/*
 * Runs one file read at a time on a worker thread and delivers the result to a window by message.
 * Start stores the inputs as members, Run works from them, and the points end up either with the
 * receiver or back in the pool.
 */
#include "map/track/TrackFileRead.h"

#include <memory>

#include "map/track/FileGPS.h"
#include "platform/WindowHooks.h"

CTrackFileRead::~CTrackFileRead() {
    Stop();
}

bool CTrackFileRead::Start(const QString& path, CObjPool<_VehicleTrack_S>& pool, uint32_t generation, size_t maxPoints,
                           HWND window, UINT message) {
    // The worker reads the members below without a lock, so an earlier one must have ended before
    // they change.
    Stop();
    m_path = path;
    m_pPool = &pool;
    m_generation = generation;
    m_maxPoints = maxPoints;
    m_hWindow = window;
    m_message = message;
    return m_thread.Start(&CTrackFileRead::Routine, this) != 0;
}

void CTrackFileRead::Stop() {
    m_thread.Stop(INFINITE);
}

DWORD CTrackFileRead::Routine(void* pUser) {
    static_cast<CTrackFileRead*>(pUser)->Run();
    return 0;
}

void CTrackFileRead::Run() {
    auto loaded = std::make_unique<TrackFileLoaded>();
    loaded->generation = m_generation;
    const auto read =
        CFileGPS::ReadTrackFile(m_path, loaded->points, *m_pPool, &loaded->distanceMode, &loaded->firstValid,
                                &loaded->lastValid, m_maxPoints, [this] { return m_thread.IsStopSignalled(); });
    if (read) {
        loaded->accepted = true;
        loaded->vehicleId = read->header.vehicleId;
        loaded->vehicleName = read->header.name;
        loaded->cut = read->bCut;
    }
    // A file that was not accepted is posted too, with accepted still false, so the receiver
    // learns that the read is over.
    if (!m_thread.IsStopSignalled() &&
        PostMessage(m_hWindow, m_message, reinterpret_cast<WPARAM>(loaded.get()), 0) != FALSE) {
        // The queued message owns the object from here on; freeing it here would leave the
        // receiver a dangling pointer.
        loaded.release();
        return;
    }
    for (_VehicleTrack_S* point : loaded->points) m_pPool->Put(point);
}
