#include "map/track/TrackFilter.h"

#include <charconv>
#include <string>

namespace {

// The unit's length in kilometres.
double UnitKm(int unit) {
    if (unit == 1) return 1.6093;
    if (unit == 2) return 1.852;
    return 1.0;
}

// Leading number of the text as atoi/atof read it (blanks first, then digits), in the C locale whatever the
// process locale says; 0 when there is none.
template <class T>
T LeadingNumber(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return T{};
    const char* first = text.data() + start;
    if (*first == '+') ++first;
    T value{};
    std::from_chars(first, text.data() + text.size(), value);
    return value;
}

}  // namespace

int GetDistanceFilterMeters(const QString& text, int unit) {
    const std::string bytes = text.toStdString();
    const int whole = LeadingNumber<int>(bytes);
    if (whole > 0) return static_cast<int>(whole * UnitKm(unit) * 1000);
    const float fraction = static_cast<float>(LeadingNumber<double>(bytes) * UnitKm(unit));
    return static_cast<int>(fraction * 1000.0f);
}
