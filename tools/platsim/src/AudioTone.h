#pragma once

#include <cstdint>
#include <vector>

namespace platsim {

// G.711 A-law as the devices send their audio: 8,000 samples a second, one byte each.
uint8_t LinearToALaw(int16_t sample);

// One second of a sine tone in A-law bytes; the frequency divides 8,000 so the second loops without a click.
std::vector<uint8_t> ALawToneSecond(int hz = 400, int amplitude = 6000);

}  // namespace platsim
