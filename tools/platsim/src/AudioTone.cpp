/*
 * Makes one second of a sine tone, encoding each rounded sample as an A-law byte. The amplitude
 * must stay within the 16-bit range, as the samples are cast without clamping.
 */
#include "AudioTone.h"

#include <cmath>
#include <numbers>

namespace platsim {

uint8_t LinearToALaw(int16_t sample) {
    // 13-bit magnitude, segment from the highest set bit, four mantissa bits; even bits inverted on the wire.
    int magnitude = sample >= 0 ? sample >> 3 : (-(sample + 1)) >> 3;
    const uint8_t sign = sample >= 0 ? 0x80 : 0x00;
    uint8_t code;
    if (magnitude < 32) {
        code = static_cast<uint8_t>(magnitude >> 1);
    } else {
        // Sample 6000 has magnitude 750, which lies in 512 to 1023: segment 5, mantissa (750 >> 5)
        // & 15 = 7, code 0x57, and 0x82 after sign and inversion.
        int segment = 1;
        while (magnitude >= (64 << (segment - 1)) && segment < 7) ++segment;
        if (magnitude > 4095) magnitude = 4095;
        code = static_cast<uint8_t>((segment << 4) | ((magnitude >> segment) & 0x0F));
    }
    return static_cast<uint8_t>((sign | code) ^ 0x55);
}

std::vector<uint8_t> ALawToneSecond(int hz, int amplitude) {
    constexpr int kRate = 8000;
    std::vector<uint8_t> bytes(kRate);
    for (int i = 0; i < kRate; ++i) {
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate);
        bytes[static_cast<size_t>(i)] = LinearToALaw(static_cast<int16_t>(std::lround(value)));
    }
    return bytes;
}

}  // namespace platsim
