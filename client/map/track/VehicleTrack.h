#pragma once

// A track point (_VehicleTrack_S, 128 bytes, stored in GPS data files exactly as kept) with the side record
// of a point received from the server (TrackPointItem), and the helpers that work out a point's jump flag and
// accumulated mileage while a track grows. A track is a vector of point pointers in arrival order; the newest
// point is the last element. Plain functions without state, callable from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/ModelRecords.h"

struct _VehicleTrack_S {
    static constexpr size_t kSize = 128;
    static constexpr size_t kIdno = 0;
    static constexpr size_t kIdnoSize = 32;
    static constexpr size_t kGps = 32;
    static constexpr size_t kJump = 104;
    static constexpr size_t kMileage = 108;
    static constexpr size_t kZero = 112;

    std::array<char, kIdnoSize> idno{};  // 8-bit, NUL-terminated: the vehicle's IDNO (server version 2) or the device's
    model::GpsRecord gps;                // the position report as the server sent it
    int32_t jump = 0;                    // 1: implausible move from the point before it
    uint32_t mileage = 0;                // accumulated metres from the first point of the track

    // Reads the first 128 bytes of in; false (point untouched) when in is shorter.
    bool Read(std::span<const uint8_t> in);
    // Writes 128 bytes to the start of out, which must hold them.
    void Write(std::span<uint8_t> out) const;

    std::string_view Idno() const;
    // At most 31 bytes and a NUL.
    void SetIdno(std::string_view text);
    bool IsValid() const;  // IsGpsValid of its GpsRecord
    void Clear() { *this = _VehicleTrack_S(); }
};
static_assert(_VehicleTrack_S::kGps + model::kGpsRecordSize == _VehicleTrack_S::kJump);
static_assert(_VehicleTrack_S::kZero + 16 == _VehicleTrack_S::kSize);

using VehicleTrackList = std::vector<_VehicleTrack_S*>;

// What the control keeps of every point the server sends, beside the point (same index).
struct TrackPointItem {
    static constexpr size_t kDevIdnoSize = 40;
    std::array<char, kDevIdnoSize> devIdno{};  // the device that reported the point: at most 39 bytes and a NUL
    model::GpsRecord gps;
    uint32_t time = 0;  // PackedTime of the server record's byte 144

    std::string_view DevIdno() const;
    void SetDevIdno(std::string_view text);
};

// Great-circle distance in metres plus 0.5 (earth radius 6378.137 km, pi in single precision as the platform's
// other clients compute it, so that stored distances agree with theirs).
double GetDistanceMeters(double lat1, double lon1, double lat2, double lon2);
// |GetDistanceMeters| between two points' stored positions.
double PointDistanceMeters(const _VehicleTrack_S& a, const _VehicleTrack_S& b);
// The index of the last point with a valid fix, the newest point left out; -1 when there is none.
int FindLastValidGpsPoint(const VehicleTrackList& track);

// How a device mileage that went back is counted: points from the server add nothing, points read from files of
// the older generation add the whole new value (the counter is taken to have restarted).
enum class MileageGoingBack { kAddNothing, kAddWhole };
// Sets the accumulated mileage of point, already the newest element of track. A first point with device mileage
// 0 sets *pDistanceMode: the device reports no mileage and distances are summed for the rest of the track. The
// sum stops at the top of its 32 bits.
void AddGpsPointMileage(const VehicleTrackList& track, _VehicleTrack_S* point, int* pDistanceMode,
                        MileageGoingBack goingBack);
// Sets the jump flag of point, already the newest element of track; 1 when the move from the point before it is
// plausible (below 60 m/s, or no time passed), 0 when not.
int CheckGpsPointJump(const VehicleTrackList& track, _VehicleTrack_S* point);
