#pragma once

// The stream's frame types and the repackaged frame: the layout of the repackaged-frame callback of live video
// and of the frames in a record file downloaded through playback.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace streamora {

constexpr int kFrameTypeHead = 1;
constexpr int kFrameTypeKey = 0x63643000;
constexpr int kFrameTypeOther = 0x63643100;
constexpr int kFrameTypeAudio = 0x63643230;
constexpr int kFrameTypeData = 0x63643939;

// Repackages a frame into buffer: a 32-byte head for video (type, length, stamp halves at 16), 16 bytes for
// audio (type, length, stamp halves at 8) and data (type, length), then the data. The length field is nLength,
// the bytes that follow. The buffer is reused and only grows. Returns head + data bytes; 0 for another type
// (the stream head and unknown types are not repackaged).
size_t RepackFrame(int nFrameType, const uint8_t* pData, int nLength, uint32_t nStampLow, uint32_t nStampHigh,
                   std::vector<uint8_t>& buffer);

}  // namespace streamora
