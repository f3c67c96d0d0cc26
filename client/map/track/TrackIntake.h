#pragma once

// The track data of the track replay control without its windows: the point pool, the points in arrival
// order, the side record (item) of every point from the server, the announced count, and the per-track values
// worked out while points arrive (jump flags, mileage, first and last valid point, the device choice).
//
// Threads: TakeRecord and SetCountRecord run on the network library's query thread; a GPS data file is read on
// a worker of its own (CTrackFileRead) that posts its points; everything else runs on the UI thread. m_lock
// guards the items and the count values (written by the query thread, read by the UI thread) and the emptying
// of the point list. A point taken for the server travels to the UI thread in a posted message with the
// generation it was taken in; a point of an older generation (its track was discarded while the message waited)
// goes back to the pool instead of joining the new track; a file read started for an older generation likewise.

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include <QString>

#include "foundation/MutexLock.h"
#include "map/track/TrackFileRead.h"
#include "map/track/VehicleTrack.h"
#include "model/ObjPool.h"
#include "platform/WinTypes.h"

class CTrackIntake {
public:
    static constexpr size_t kPoolGrowStep = 1024;
    static constexpr size_t kPoolKeepFree = 1024;
    // The replay (re)starts by itself once more than this many points lie ahead of it.
    static constexpr int kResumeAhead = 100;
    // A device switch of the version-2 device choice needs the current device silent this long (seconds).
    static constexpr uint32_t kDeviceSwitchSeconds = 30000;
    // The track's points go to the pane in batches of at most this many (WM_TRACK_POINT), one batch per turn of
    // the UI thread's event loop: a batch costs the pane and its list a small part of a frame.
    static constexpr int kLendBatch = 4096;

    // What the control posts after a point arrived.
    struct Arrival {
        bool appended = false;      // the point joined the track (else it was ignored)
        bool postReceived = false;  // no count record: WM_TRACK_RECEIVED with receivedCount
        int receivedCount = 0;
        bool advanceProgress = false;  // the position slider's progress grows by one
        bool resume = false;           // WM_TRACK_RESUME to the control, WM_TRACK_RECEIVED (expected count)
    };

    CTrackIntake();
    ~CTrackIntake();
    CTrackIntake(const CTrackIntake&) = delete;
    CTrackIntake& operator=(const CTrackIntake&) = delete;

    // ---- query thread
    // A point from a TrackDataRecord (at least CTrackSearch::kDataRecordSize bytes), its item appended. The
    // caller posts it with the generation its item joined, stored at pGeneration.
    _VehicleTrack_S* TakeRecord(std::span<const uint8_t> record, uint32_t* pGeneration = nullptr);
    // The point just taken could not be posted: it goes back to the pool and its item is dropped (while its
    // generation lasts), so that every later point still has its own item.
    void DropRecord(_VehicleTrack_S* point, uint32_t generation);
    void SetCountRecord(int32_t count, int32_t extra1, int32_t extra2);
    uint32_t Generation() const { return m_generation.load(); }

    // ---- UI thread
    // A posted point: appended (position converted, address requested, jump and mileage worked out) when it
    // belongs to the current generation, else returned to the pool. replayIndex and fastMode decide the
    // automatic resume.
    Arrival OnPointArrived(_VehicleTrack_S* point, uint32_t generation, int replayIndex, bool fastMode);
    // A file read still running stopped, every point back to the pool, the list and items emptied, the
    // per-track values back to their start; a new generation begins.
    void ReturnPoints();
    // After a finished search: the expected count becomes the number of points.
    void SetExpectedCount(int count);
    // Starts reading a GPS data file of the track folder, for the track (which must be empty), on a worker that
    // posts message (wParam TrackFileLoaded*, which the receiver hands to TakeFile and frees) to window. False,
    // nothing started, when the file's header is not accepted.
    bool StartFileLoad(const QString& fileName, HWND window, UINT message);
    // Whether a file read started for the current track has not been taken yet.
    bool IsLoadingFile() const { return m_bFilePending && m_nFileGeneration == m_generation.load(); }
    // The posted read: its points become the track, and the file's vehicle id and name come back, when it was
    // accepted and started for the current track; otherwise its points go back to the pool and false.
    bool TakeFile(TrackFileLoaded& loaded, int* pVehicleId, QString* pVehicleName);
    // At most this many points are read from a file (tests).
    void SetMaxFilePoints(size_t maxPoints) { m_maxFilePoints = maxPoints; }
    // The end of the next batch of the track's points to lend to the pane: at most kLendBatch points after those
    // lent so far, which then count as lent; 0 when every point is lent. A new track starts with none lent.
    int LendNextBatch();
    int PointsLent() const { return m_nPointsLent; }

    // The version-2 device choice for the point at index: the track follows one device and moves to another
    // only after the current one's positions stayed invalid for a while; every point passes with other servers
    // and points without an item (loaded from a file). Call in index order while drawing.
    bool AcceptPointDevice(int index);

    int PointCount() const { return static_cast<int>(m_points.size()); }
    const _VehicleTrack_S* GetPoint(int index) const;
    const VehicleTrackList& Points() const { return m_points; }
    bool GetItemCopy(TrackPointItem* out, int index) const;
    int ItemCount() const;
    int ExpectedCount() const;
    bool IsCountKnown() const;
    int IsDistanceMode() const { return m_nDistanceMode; }
    int FirstValidIndex() const { return m_nFirstValid; }
    int LastValidIndex() const { return m_nLastValid; }
    // The accumulated mileage (metres) of the last valid point when it differs from the first; -1 otherwise.
    int64_t TrackMileageMeters() const;
    size_t PoolFreeCount() const { return m_pool.FreeCount(); }

private:
    struct DeviceChoice {
        int32_t currentDevice = 0;
        int seen = 0;
        int invalidCount = 0;
        uint32_t invalidSince = 0;
    };
    void ResetTrackValues();
    void ConvertPosition(_VehicleTrack_S& point) const;

    CObjPool<_VehicleTrack_S> m_pool;  // locks itself
    std::atomic<uint32_t> m_generation{0};
    CTrackFileRead m_fileRead;  // stopped before the pool goes (ReturnPoints)
    bool m_bFilePending = false;
    uint32_t m_nFileGeneration = 0;
    size_t m_maxFilePoints = gpsfile::kMaxFilePoints;

    // UI thread; emptied under m_lock.
    VehicleTrackList m_points;
    int m_nPointsLent = 0;
    int m_nDistanceMode = 0;
    int m_nFirstValid = -1;
    int m_nLastValid = -1;
    DeviceChoice m_choice;
    bool m_bResumeArmed = true;  // kept across tracks: the replay waits for data ahead of it

    mutable CMutexLock m_lock;  // guards the members below
    std::vector<TrackPointItem> m_items;
    int m_nExpectedCount = 0;
    int32_t m_countExtras[2] = {0, 0};
    bool m_bCountKnown = false;
};
