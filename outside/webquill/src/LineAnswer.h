#pragma once

// Reading the line service's answers (UTF-8 text, one item a line): the lines, and a station line into the
// station record handed to the program. Plain functions over the answer's bytes, for the service, its tests and
// the fuzz target.

#include <string>
#include <vector>

#include "webquill/webquill.h"

namespace webquill {

// Lines of an answer, CR LF or LF separated; the empty piece after a final line break is not a line.
std::vector<std::string> SplitLines(const std::string& body);

// "<first>,<second>[,<name>]" into a station record: the two coordinates as little-endian IEEE doubles, the
// name in the ANSI code page, cut to fit its field with its NUL; false (record untouched) for a malformed line.
bool BuildStation(const std::string& line, unsigned char (&record)[WEBQUILL_STATION_SIZE]);

}  // namespace webquill
