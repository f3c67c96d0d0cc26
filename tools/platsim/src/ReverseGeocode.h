#pragma once

// Reverse geocoding in the Nominatim-style API the map library's geocoder speaks: "/reverse?format=jsonv2&lat=..
// &lon=..&accept-language=.." answers a JSON object with a street-like "display_name" (house number, street,
// district, city) and its "address" parts. The same position always gets the same address; a street runs
// along a band of latitude about 200 m wide, house numbers grow eastwards. "zh" languages get Chinese names.
// A query without a usable position gets {"error": ...}, as the real service answers.

#include <string>

namespace platsim {

inline const char* const kReversePath = "/reverse";

std::string ReverseGeocodeJson(const std::string& query);

}  // namespace platsim
