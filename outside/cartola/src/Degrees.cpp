/*
 * Parses coordinate texts into checked numbers, refusing a malformed text rather than guessing at
 * it. Single values and list pieces both go through ParsePiece; the position functions then pair
 * longitudes with latitudes and test each pair with OnEarth. A nullopt from a lower step is passed
 * straight up, so a caller gets a complete result or none.
 */
#include "Degrees.h"

#include <charconv>
#include <cmath>

#include "platform/CodePage.h"

namespace cartola {

namespace {

std::optional<double> ParsePiece(const std::string& s, size_t from, size_t to) {
    while (from < to && (s[from] == ' ' || s[from] == '\t')) ++from;
    while (to > from && (s[to - 1] == ' ' || s[to - 1] == '\t')) --to;
    if (from == to) return std::nullopt;
    const char* first = s.data() + from;
    const char* last = s.data() + to;
    // from_chars accepts a minus sign but no plus, so a leading '+' is stepped over; a lone "+"
    // then leaves nothing to parse and fails.
    if (*first == '+') ++first;
    double value = 0;
    auto res = std::from_chars(first, last, value);
    // The parse must end at last, which refuses "12.5x"; "inf" and "nan" do parse and are refused
    // by isfinite.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool OnEarth(LonLat p) {
    return std::fabs(p.lon) <= 180 && std::fabs(p.lat) <= 90;
}

}  // namespace

std::optional<double> ParseDegrees(const char16_t* text) {
    if (!text) return std::nullopt;
    std::string s = platform::Utf16ToUtf8(text);
    return ParsePiece(s, 0, s.size());
}

std::optional<std::vector<double>> ParseDegreeList(const char16_t* text) {
    std::vector<double> values;
    // Null counts as an empty list, not as a malformed one.
    if (!text) return values;
    std::string s = platform::Utf16ToUtf8(text);
    size_t from = 0;
    while (from <= s.size()) {
        size_t comma = s.find(',', from);
        if (comma == std::string::npos) comma = s.size();
        // In a blank piece the search stops at the comma itself or returns npos, so "1, ,3" yields
        // 1 and 3.
        if (s.find_first_not_of(" \t", from) < comma) {
            auto value = ParsePiece(s, from, comma);
            if (!value) return std::nullopt;
            values.push_back(*value);
        }
        from = comma + 1;
    }
    return values;
}

std::optional<LonLat> ParsePosition(const char16_t* longitude, const char16_t* latitude) {
    auto lon = ParseDegrees(longitude);
    auto lat = ParseDegrees(latitude);
    if (!lon || !lat) return std::nullopt;
    LonLat p{*lon, *lat};
    if (!OnEarth(p)) return std::nullopt;
    return p;
}

std::optional<std::vector<LonLat>> ParsePositions(const char16_t* longitudes, const char16_t* latitudes) {
    auto lons = ParseDegreeList(longitudes);
    auto lats = ParseDegreeList(latitudes);
    if (!lons || !lats) return std::nullopt;
    std::vector<LonLat> points;
    size_t n = std::min(lons->size(), lats->size());
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        LonLat p{(*lons)[i], (*lats)[i]};
        if (!OnEarth(p)) return std::nullopt;
        points.push_back(p);
    }
    return points;
}

}  // namespace cartola
