/*
 * Builds one contiguous block of head and frame bytes in a vector the caller lends from call to
 * call.
 */
#include "RepackedFrame.h"

#include <cstring>

#include "netcommon/Wire.h"

namespace streamora {

size_t RepackFrame(int nFrameType, const uint8_t* pData, int nLength, uint32_t nStampLow, uint32_t nStampHigh,
                   std::vector<uint8_t>& buffer) {
    size_t nHead;
    switch (nFrameType) {
        case kFrameTypeKey:
        case kFrameTypeOther:
            nHead = 32;
            break;
        case kFrameTypeAudio:
        case kFrameTypeData:
            nHead = 16;
            break;
        default:
            return 0;
    }
    // A zero or negative length yields the head alone, and pData is then not read.
    const size_t nData = nLength > 0 ? static_cast<size_t>(nLength) : 0;
    const size_t nTotal = nHead + nData;
    // The vector may stay longer than this frame, so only the returned count tells where it ends:
    // 100 key-frame bytes return 132 even if 5000 are held.
    if (buffer.size() < nTotal) buffer.resize(nTotal);
    uint8_t* p = buffer.data();
    // Without this, head bytes not written below would carry over from the previous frame.
    std::memset(p, 0, nHead);
    netcommon::WriteU32(p, static_cast<uint32_t>(nFrameType));
    netcommon::WriteU32(p + 4, static_cast<uint32_t>(nData));
    if (nHead == 32) {
        netcommon::WriteU32(p + 16, nStampLow);
        netcommon::WriteU32(p + 20, nStampHigh);
    } else if (nFrameType == kFrameTypeAudio) {
        netcommon::WriteU32(p + 8, nStampLow);
        netcommon::WriteU32(p + 12, nStampHigh);
    }
    if (nData > 0) std::memcpy(p + nHead, pData, nData);
    return nTotal;
}

}  // namespace streamora
