#pragma once

// What the video benchmarks share: the H.264 clips cut into access units, plain libavcodec decoding of them
// (the yardstick of decode + show), feeding them to framix, and the process's CPU time.

#include <cstdint>
#include <string>
#include <vector>

#include "framix/framix.h"

namespace bench {

struct AccessUnit {
    std::vector<uint8_t> bytes;
    bool key = false;
};

// The clip's access units, cut at its access unit delimiters; empty when the file cannot be read.
std::vector<AccessUnit> LoadAccessUnits(const std::string& path);

// The folder of the benchmark clips: ORVANE_BENCH_VIDEO, else the build's.
std::string BenchVideoFolder(const char* buildDefault);

// Decodes the clip on each of `streams` threads, Repeats(streams) times, as players without windows would (at 25
// frames a second when paced, as FeedClip); returns the CPU seconds it took.
double PlainDecodeCpu(const std::vector<AccessUnit>& units, int streams, bool paced = false);

// Feeds the clip Repeats(streams) times into the play handle (stamps 40 ms apart), waiting where its stream
// buffer is full; as fast as the decoder takes it, or at 25 frames a second when paced, as a live stream comes.
void FeedClip(DecoderHandle* play, const std::vector<AccessUnit>& units, int streams, bool paced = false);

double ProcessCpuSeconds();

// Each run decodes sixteen clips' worth (the clip 16 / streams times per stream), so a single stream is measured
// over as much work as sixteen.
int Repeats(int streams);

}  // namespace bench
