#pragma once

// A PNG file of an RGBA picture, without a compression library: one IDAT of stored (uncompressed) deflate
// blocks. Enough for the small pictures the platform serves (its logo).

#include <cstdint>
#include <string>
#include <vector>

namespace platsim {

// rgba: width * height pixels, 4 bytes each (R, G, B, A), rows from the top. The PNG file's bytes.
std::string EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

}  // namespace platsim
