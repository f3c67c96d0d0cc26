// Walks any bytes as a GIF: counting and cutting frames stays inside the data, the two walks agree, and each
// cut frame is the file's head, the frame's bytes and a trailer.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "controls/GifWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const controls::CGifWalk walk(std::span<const uint8_t>(data, size));
    const int count = walk.CountFrames();
    const auto frames = walk.ExtractFrames();
    if (static_cast<int>(frames.size()) != count) std::abort();
    for (const auto& frame : frames) {
        if (frame.gif.size() < 14 || frame.gif.back() != 0x3B || frame.disposal > 7) std::abort();
    }
    return 0;
}
