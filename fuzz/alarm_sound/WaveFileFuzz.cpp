// Reads any bytes as an alarm sound file. What the reader accepts must be playable PCM: 8- or 16-bit, one or
// two channels, a block size that follows from the format, and whole sample frames that lie inside the input.
//
// Input: the file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "alarm/sound/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    const auto wave = ParseWaveFile(input);
    if (!wave) return 0;
    const WAVEFORMATEX& f = wave->format;
    Check(f.wFormatTag == 1);
    Check(f.nChannels == 1 || f.nChannels == 2);
    Check(f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
    Check(f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8);
    Check(f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign);
    Check(!wave->pcm.empty() && wave->pcm.size() % f.nBlockAlign == 0);
    Check(wave->pcm.size() <= size);
    // The samples are a piece of the input, copied as they stand.
    Check(std::search(input.begin(), input.end(), wave->pcm.begin(), wave->pcm.end()) != input.end());
    return 0;
}
