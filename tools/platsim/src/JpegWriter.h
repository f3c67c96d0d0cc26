#pragma once

// A JPEG file of an RGB picture (libjpeg), for the pictures the platform's web server serves with alarms.

#include <cstdint>
#include <string>
#include <vector>

namespace platsim {

// rgb: width * height pixels, 3 bytes each (R, G, B), rows from the top. The JPEG file's bytes; empty when the
// sizes do not match.
std::string EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, int quality = 85);

// A 320 x 240 JPEG that tells which picture it is: a gradient in a colour of its own, made from the key (an
// alarm's picture path, a recorded picture's name).
std::string KeyedPicture(const std::string& key);

}  // namespace platsim
