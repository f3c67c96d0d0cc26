#pragma once

// Reads the answer of a Nominatim-style reverse look-up (JSON, UTF-8).

#include <string>
#include <string_view>

namespace cartola {

struct ReverseAnswer {
    std::string address;  // "display_name"
    std::string city;     // first of city, town, village, county, state in "address"
};

// False when the text is not a JSON object, has an "error" member or no "display_name". Nesting deeper
// than 32 levels and malformed text are refused.
bool ParseReverseAnswer(std::string_view json, ReverseAnswer& out);

}  // namespace cartola
