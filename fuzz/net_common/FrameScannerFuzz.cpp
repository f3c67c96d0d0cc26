// Feeds the input to the frame scanner in blocks whose sizes come from the input itself, handing out every
// frame it finds as a reader does; a frame must lie inside the held bytes and have a possible length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "netcommon/FrameBuffer.h"
#include "netcommon/StreamFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    netcommon::CFrameBuffer buffer;
    buffer.Allocate(10240);
    size_t at = 0;
    while (at < size) {
        const size_t block = 1 + (data[at] % 200) * 41;
        const size_t n = block < size - at ? block : size - at;
        if (buffer.Append(data + at, static_cast<int>(n)) != 0) break;
        at += n;
        while (auto frame = buffer.NextFrame()) {
            if (frame->length < netcommon::CStreamFrame::MinLength(frame->type) ||
                frame->position + frame->length > buffer.Fill()) {
                std::abort();
            }
            buffer.Consume(*frame);
        }
        buffer.Compact();
    }
    return 0;
}
