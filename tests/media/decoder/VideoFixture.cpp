/*
 * Finds test clips on disk and splits an Annex-B stream into one buffer per picture, marking those
 * that hold an IDR slice. Splitting takes two passes, one collecting delimiter offsets and one
 * copying the bytes between neighbouring offsets.
 */
#include "VideoFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

std::string VideoFixturePath(const std::string& name) {
    const char* root = std::getenv("ORVANE_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/video/" + name;
}

std::vector<AccessUnit> LoadAccessUnits(const std::string& path, bool hevc) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<AccessUnit> units;
    // Positions of every 4-byte start code followed by a delimiter (type 9).
    std::vector<size_t> starts;
    for (size_t i = 0; i + 4 < data.size(); ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 0 || data[i + 3] != 1) continue;
        // H.265 keeps the type in bits 1 to 6 of the header byte, so 0x46 gives 35, its delimiter.
        const bool delimiter = hevc ? ((data[i + 4] >> 1) & 0x3F) == 35 : (data[i + 4] & 0x1F) == 9;
        if (delimiter) starts.push_back(i);
    }
    for (size_t s = 0; s < starts.size(); ++s) {
        // The last unit runs to the end of the data; bytes before the first delimiter belong to no
        // unit.
        const size_t end = s + 1 < starts.size() ? starts[s + 1] : data.size();
        AccessUnit unit;
        unit.bytes.assign(data.begin() + static_cast<long>(starts[s]), data.begin() + static_cast<long>(end));
        // Matching three bytes also finds four-byte start codes, one position later.
        for (size_t i = 0; i + 3 < unit.bytes.size(); ++i) {
            const int type = hevc ? (unit.bytes[i + 3] >> 1) & 0x3F : unit.bytes[i + 3] & 0x1F;
            const bool idr = hevc ? (type == 19 || type == 20) : type == 5;
            if (unit.bytes[i] == 0 && unit.bytes[i + 1] == 0 && unit.bytes[i + 2] == 1 && idr) {
                unit.key = true;
                break;
            }
        }
        units.push_back(std::move(unit));
    }
    return units;
}

}  // namespace testsupport
