#pragma once

// The repackaged frame: the layout of the repackaged-frame callback of live video and of the frames in a record
// file downloaded through playback. Frames are typed by the frame-type codes of FrameTypes.h.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "netcommon/FrameTypes.h"

namespace streamora {

// Repackages a frame into buffer: a 32-byte head for video (type, length, stamp halves at 16), 16 bytes for
// audio (type, length, stamp halves at 8) and data (type, length), then the data. The length field is nLength,
// the bytes that follow. The buffer is reused and only grows. Returns head + data bytes; 0 for another type
// (the stream head and unknown types are not repackaged).
size_t RepackFrame(int nFrameType, const uint8_t* pData, int nLength, uint32_t nStampLow, uint32_t nStampHigh,
                   std::vector<uint8_t>& buffer);

}  // namespace streamora
