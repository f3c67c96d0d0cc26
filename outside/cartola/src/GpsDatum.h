#pragma once

// Datum conversion between WGS-84, GCJ-02 and BD-09 with the published formulas. Degrees, longitude first.

namespace cartola {

struct LonLat {
    double lon = 0;
    double lat = 0;
};

// False outside the box in which GCJ-02 differs from WGS-84.
bool IsInsideChina(LonLat p);

LonLat WgsToGcj(LonLat p);
LonLat GcjToBd(LonLat p);
// Inverses by fixed-point iteration on the forward formula (to better than 1e-9 degrees).
LonLat GcjToWgs(LonLat p);
LonLat BdToGcj(LonLat p);

// kind 0: WGS-84/GCJ-02, 1: GCJ-02/BD-09, 2: WGS-84/BD-09; bForward from the first datum to the second.
// False for an unknown kind or a value that is not finite.
bool ConvertDatum(int nKind, bool bForward, LonLat in, LonLat& out);

}  // namespace cartola
