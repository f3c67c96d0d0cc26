/*
 * Turns the text of an answer into lines, and a station line into the fixed-size binary record
 * that callbacks receive. Both coordinates are parsed before the record is touched, so a rejected
 * line leaves it as it was.
 */
#include "LineAnswer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/CodePage.h"

namespace webquill {

namespace {

bool ParseDouble(std::string_view text, double* out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    // from_chars ignores the locale, so the decimal separator is a point everywhere. It stops at
    // the first character it cannot use, hence the end check: "1.5x" is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& body) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        // A last line without a line break runs to the end of the body; start then passes the size
        // and ends the loop.
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool BuildStation(const std::string& line, unsigned char (&record)[WEBQUILL_STATION_SIZE]) {
    const size_t comma1 = line.find(',');
    if (comma1 == std::string::npos) return false;
    const size_t comma2 = line.find(',', comma1 + 1);
    double first = 0;
    double second = 0;
    const std::string_view view(line);
    if (!ParseDouble(view.substr(0, comma1), &first)) return false;
    // In "10.5,20.25,Main, East" the commas are at 4 and 10, so the second number is the 5
    // characters from 5, and the name keeps its own comma.
    const size_t secondEnd = comma2 == std::string::npos ? line.size() : comma2;
    if (!ParseDouble(view.substr(comma1 + 1, secondEnd - comma1 - 1), &second)) return false;
    std::memset(record, 0, sizeof(record));
    // Coordinates as little-endian IEEE doubles, byte by byte.
    for (int i = 0; i < 2; ++i) {
        uint64_t bits = 0;
        const double value = i == 0 ? first : second;
        std::memcpy(&bits, &value, sizeof(bits));
        // Shifting makes the byte order independent of the host: 1.5 is 0x3FF8000000000000, so its
        // last two bytes are F8, 3F.
        for (int b = 0; b < 8; ++b) record[i * 8 + b] = static_cast<unsigned char>(bits >> (8 * b));
    }
    if (comma2 != std::string::npos) {
        const std::string name = platform::Utf8ToAnsi(view.substr(comma2 + 1));
        platform::CopyAnsiBounded(reinterpret_cast<char*>(record + WEBQUILL_STATION_NAME_OFFSET),
                                  WEBQUILL_STATION_NAME_SIZE, name);
    }
    return true;
}

}  // namespace webquill
