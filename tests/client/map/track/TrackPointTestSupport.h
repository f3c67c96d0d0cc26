#pragma once

// Track points made directly for the track tests: a position in degrees, a packed time from seconds after a
// fixed morning, a device mileage, with or without a fix.

#include <cstdint>

#include "foundation/TimeUtil.h"
#include "map/track/VehicleTrack.h"

namespace tracktest {

inline uint32_t PackedAt(int seconds) {
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 5;
    t.wDay = 6;
    t.wHour = static_cast<WORD>(8 + seconds / 3600);
    t.wMinute = static_cast<WORD>(seconds / 60 % 60);
    t.wSecond = static_cast<WORD>(seconds % 60);
    return EncodePackedTime(t);
}

inline _VehicleTrack_S MakePoint(double lat, double lon, int seconds, uint32_t deviceMileage, bool fix = true) {
    _VehicleTrack_S p;
    p.SetIdno("V1");
    p.gps.latitude = static_cast<int32_t>(lat * 1000000.0 + (lat < 0 ? -0.5 : 0.5));
    p.gps.longitude = static_cast<int32_t>(lon * 1000000.0 + (lon < 0 ? -0.5 : 0.5));
    p.gps.status1 = fix ? 1u : 0u;
    p.gps.time = PackedAt(seconds);
    p.gps.mileage = deviceMileage;
    return p;
}

}  // namespace tracktest
