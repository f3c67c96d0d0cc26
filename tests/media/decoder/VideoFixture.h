#pragma once

// The committed H.264 clips cut into access units, as a stream delivers them.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct AccessUnit {
    std::vector<uint8_t> bytes;
    bool key = false;  // holds an IDR slice (with its parameter sets)
};

// Cuts an Annex-B stream at its access-unit delimiters (H.264, or H.265 with hevc). Empty when the file
// cannot be read.
std::vector<AccessUnit> LoadAccessUnits(const std::string& path, bool hevc = false);
// tests/data/video/<name>.
std::string VideoFixturePath(const std::string& name);

// The quadrant fixture: 352 x 288, red, green, blue and white quadrants, 75 pictures, one IDR first.
constexpr int kQuadrantWidth = 352;
constexpr int kQuadrantHeight = 288;
constexpr int kQuadrantFrames = 75;
// quadrants_cif.h265: the same picture as H.265, 25 pictures.
constexpr int kQuadrantHevcFrames = 25;

}  // namespace testsupport
