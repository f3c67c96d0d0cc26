#pragma once

// A wave file's PCM: the RIFF "WAVE" container with a "fmt " chunk of plain PCM (8- or 16-bit, one or two
// channels) and its "data" chunk. Read with bounds checks: a short, cut or unknown file gives nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vidolux/vidolux.h"

struct WaveData {
    WAVEFORMATEX format{};
    std::vector<uint8_t> pcm;  // whole sample frames only
};

std::optional<WaveData> ParseWaveFile(std::span<const uint8_t> bytes);
