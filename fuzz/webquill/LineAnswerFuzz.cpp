// Feeds an answer of the bus-line service to the line library's reader: its lines, each read as a station
// ("<first>,<second>[,<name>]") into the record the program receives.
//
// Input: the answer's body as the service sent it (UTF-8 text, CR LF or LF between lines).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "LineAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto lines = webquill::SplitLines(body);
    size_t bytes = 0;
    for (const std::string& line : lines) {
        Check(line.find('\n') == std::string::npos);
        bytes += line.size();
        unsigned char record[WEBQUILL_STATION_SIZE];
        std::memset(record, 0xA5, sizeof record);
        if (!webquill::BuildStation(line, record)) {
            Check(std::all_of(record, record + sizeof record, [](unsigned char b) { return b == 0xA5; }));
            continue;
        }
        // The name ends inside its field, and nothing past it is written.
        const unsigned char* name = record + WEBQUILL_STATION_NAME_OFFSET;
        const unsigned char* end = record + sizeof record;
        Check(std::memchr(name, 0, WEBQUILL_STATION_NAME_SIZE) != nullptr);
        Check(std::all_of(name + WEBQUILL_STATION_NAME_SIZE, end, [](unsigned char b) { return b == 0; }));
    }
    Check(bytes <= size);
    return 0;
}
