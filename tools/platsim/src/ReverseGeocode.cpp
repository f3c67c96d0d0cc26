/*
 * Turns the latitude and longitude of a query string into a made-up but repeatable address, using
 * only arithmetic and fixed name tables. Each coordinate is cut into grid cells with floor, and
 * the cell numbers pick the street, house number and district, directly or through a hash. Nothing
 * is stored between calls, so equal queries give equal answers.
 */
#include "ReverseGeocode.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include <nlohmann/json.hpp>

#include "WebClientPages.h"

namespace platsim {

namespace {

constexpr double kStreetBandDegrees = 0.002;  // about 220 m of latitude per street
constexpr double kHouseStepDegrees = 0.0002;  // about 20 m of longitude per house number
constexpr double kDistrictDegrees = 0.02;

struct Names {
    const char* streets[8];
    const char* kinds[3];
    const char* districts[4];
    const char* city;
    const char* country;
};
constexpr Names kEnglish{{"Harbour", "Maple", "Station", "Mill", "Orchard", "Bridge", "Castle", "Market"},
                         {"Road", "Street", "Avenue"},
                         {"Eastgate", "Riverside", "Old Town", "Northfield"},
                         "Demo City",
                         "Demoland"};
constexpr Names kChinese{{"朝阳", "建国", "长安", "人民", "和平", "解放", "新华", "中山"},
                         {"路", "街", "大道"},
                         {"东城区", "西城区", "南湖区", "北苑区"},
                         "演示市",
                         "演示国"};

// The whole text must be a number: "12x" stops strtod early and fails, as do an empty text, an
// infinity and a value beyond limit. out may already be overwritten when this returns false.
bool ParseDegrees(const std::string& text, double limit, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && std::fabs(out) <= limit;
}

uint32_t Mix(int64_t a, int64_t b) {
    uint64_t h = static_cast<uint64_t>(a) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(b) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<uint32_t>(h * 0x94D049BB133111EBull >> 32);
}

}  // namespace

std::string ReverseGeocodeJson(const std::string& query) {
    double lat = 0, lon = 0;
    if (!ParseDegrees(QueryValue(query, "lat"), 90, lat) || !ParseDegrees(QueryValue(query, "lon"), 180, lon))
        return nlohmann::json{{"error", "Unable to geocode"}}.dump();
    const bool chinese = QueryValue(query, "accept-language").rfind("zh", 0) == 0;
    const Names& names = chinese ? kChinese : kEnglish;

    // floor, unlike a plain cast, keeps the cells equal in size across zero: -0.001 falls in band
    // -1 and 0.001 in band 0, where truncation would put both in 0.
    const auto band = static_cast<int64_t>(std::floor(lat / kStreetBandDegrees));
    const uint32_t street = Mix(band, 1);
    // Name and kind read different bits of one hash, the low three and those from bit 8 up, so the
    // name does not fix the kind.
    const std::string road = std::string(names.streets[street % std::size(names.streets)]) + (chinese ? "" : " ") +
                             names.kinds[(street >> 8) % std::size(names.kinds)];
    const auto house = static_cast<int64_t>(std::floor(lon / kHouseStepDegrees));
    // Numbers stay within 1 to 400 and then repeat: longitude 0.0905 is cell 452, which gives 1 +
    // 52 = 53. llabs keeps the remainder from going negative west of zero.
    const std::string number = std::to_string(1 + std::llabs(house) % 400);
    const uint32_t area = Mix(static_cast<int64_t>(std::floor(lat / kDistrictDegrees)),
                              static_cast<int64_t>(std::floor(lon / kDistrictDegrees)));
    const std::string district = names.districts[area % std::size(names.districts)];

    const std::string display = chinese ? std::string(names.city) + district + road + number + "号"
                                        : number + " " + road + ", " + district + ", " + names.city;
    nlohmann::json answer{
        {"place_id", Mix(band, house) % 1000000},
        {"lat", QueryValue(query, "lat")},
        {"lon", QueryValue(query, "lon")},
        {"display_name", display},
        {"address",
         {{"house_number", number},
          {"road", road},
          {"suburb", district},
          {"city", names.city},
          {"country", names.country}}},
    };
    return answer.dump();
}

}  // namespace platsim
