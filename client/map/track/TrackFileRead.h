#pragma once

// Reads one GPS data file on a worker thread, so that a long file (hundreds of thousands of points, seconds of
// reading) never holds the UI thread: the worker takes the points from the pool it is given and posts them with
// the file's values to a window, as an owned TrackFileLoaded, which the receiver frees. The worker touches no
// widget and reads no member of the track folder: it gets the file's path.
//
// Threads: Start and Stop on the owner's (UI) thread; the worker reads and posts. Stop returns after the worker
// has ended; a read that was stopped posts nothing and its points go back to the pool.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

#include "map/track/GpsDataFile.h"
#include "map/track/VehicleTrack.h"
#include "model/ObjPool.h"
#include "platform/ThreadBase.h"
#include "platform/WinTypes.h"

// What a read gives (the message's wParam). The points are the pool's; the receiver adds them to its track or
// returns them.
struct TrackFileLoaded {
    uint32_t generation = 0;  // the owner's track generation when the read started
    bool accepted = false;    // the file was read: a regular file with a header of either generation
    int32_t vehicleId = 0;
    std::string vehicleName;  // 8-bit, as the header holds it
    VehicleTrackList points;
    int distanceMode = 0;
    int firstValid = -1;
    int lastValid = -1;
    bool cut = false;  // more points followed the last one read
};

class CTrackFileRead {
public:
    CTrackFileRead() = default;
    ~CTrackFileRead();
    CTrackFileRead(const CTrackFileRead&) = delete;
    CTrackFileRead& operator=(const CTrackFileRead&) = delete;

    // Stops a read still running, then reads the file at path into points of pool (at most maxPoints) and posts
    // message (wParam TrackFileLoaded*) to window. False when no worker could be started.
    bool Start(const QString& path, CObjPool<_VehicleTrack_S>& pool, uint32_t generation, size_t maxPoints, HWND window,
               UINT message);
    void Stop();

private:
    static DWORD Routine(void* pUser);
    void Run();

    CThreadBase m_thread;
    // Set by Start before the worker starts; read by the worker only.
    QString m_path;
    CObjPool<_VehicleTrack_S>* m_pPool = nullptr;
    uint32_t m_generation = 0;
    size_t m_maxPoints = gpsfile::kMaxFilePoints;
    HWND m_hWindow = nullptr;
    UINT m_message = 0;
};
