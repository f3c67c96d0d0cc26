/*
 * Checks the A-law encoder against a decoder written here, and a one-second tone for its length
 * and period.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTone.h"

namespace {

// A-law's own decoding rule, to check the encoder against.
int ALawToLinear(uint8_t code) {
    code ^= 0x55;
    const int segment = (code >> 4) & 7;
    int magnitude = ((code & 0x0F) << 4) + 8;
    // Segments above 0 have an implied leading bit: 0xAA is 0xFF after the XOR, so segment 7 gives
    // (248 + 256) << 6 = 32256.
    if (segment >= 1) magnitude += 0x100;
    if (segment > 1) magnitude <<= segment - 1;
    return (code & 0x80) != 0 ? magnitude : -magnitude;
}

}  // namespace

TEST(AudioTone, ALawCodesAndTheirErrorBound) {
    struct Case {
        int16_t sample;
        uint8_t code;
    };
    for (const Case c : {Case{0, 0xD5}, Case{-1, 0x55}, Case{32767, 0xAA}, Case{-32768, 0x2A}})
        EXPECT_EQ(platsim::LinearToALaw(c.sample), c.code) << c.sample;
    // Every sample comes back within its segment's step.
    for (int sample = -32768; sample <= 32767; sample += 7) {
        const int back = ALawToLinear(platsim::LinearToALaw(static_cast<int16_t>(sample)));
        // Steps double from segment to segment, so the bound grows with the magnitude: a sample of
        // 1000 may be off by 62 + 16 = 78.
        const int step = std::abs(sample) < 512 ? 16 : std::abs(sample) / 16 + 16;
        ASSERT_LE(std::abs(back - sample), step) << sample;
    }
}

TEST(AudioTone, OneSecondLoopsWithoutAJump) {
    const auto tone = platsim::ALawToneSecond(400, 6000);
    ASSERT_EQ(tone.size(), 8000u);
    EXPECT_EQ(tone[0], platsim::LinearToALaw(0));
    EXPECT_EQ(tone[20], tone[0]);  // 400 Hz: a period of 20 samples
    // 7999 is 399 * 20 + 19, the last sample of a period, so a repeat goes on smoothly at tone[0].
    EXPECT_EQ(tone[7999], tone[19]);
}
