#pragma once

// Coordinate texts as they cross the library: "%f" degrees, and comma-separated lists of them.

#include <optional>
#include <string>
#include <vector>

#include "GpsDatum.h"

namespace cartola {

// A decimal number, blanks around it allowed; nullopt for anything else (null, empty, junk, not finite).
std::optional<double> ParseDegrees(const char16_t* text);
// A comma-separated list; empty pieces are skipped, nullopt when any other piece is not a number.
std::optional<std::vector<double>> ParseDegreeList(const char16_t* text);
// A position from two texts, checked to lie on the earth (|lon| <= 180, |lat| <= 90).
std::optional<LonLat> ParsePosition(const char16_t* longitude, const char16_t* latitude);
// Pairs of two lists (the shorter one's length); nullopt when a list is malformed or a point is off the earth.
std::optional<std::vector<LonLat>> ParsePositions(const char16_t* longitudes, const char16_t* latitudes);

}  // namespace cartola
