#pragma once

#include <cstdint>
#include <vector>

#include "netcommon/NetLock.h"

namespace streamora {

// The encoded audio frames of a talk-back channel waiting to be sent: a byte ring (frames may wrap around its
// end) and a ring of frame descriptors, both bounded. All operations take the queue's own lock.
class CAudioFrameQueue {
public:
    struct Desc {
        uint32_t nFlags = 0;
        uint32_t nLength = 0;
        uint32_t nStampLow = 0;
        uint32_t nStampHigh = 0;
    };

    CAudioFrameQueue();
    void Init(int nFrames, int nBytes);
    // 1 stored; 0 when the frames or the free bytes are used up.
    int Put(const Desc& desc, const uint8_t* pData);
    // 1 with the oldest frame removed into desc and pData (room for desc.nLength bytes is the caller's:
    // nCapacity); 0 when empty or when the frame does not fit the caller's buffer (it is then dropped).
    int Get(Desc* pDesc, uint8_t* pData, size_t nCapacity);
    int Count();
    void Reset();

private:
    netcommon::CNetLock m_lock;  // guards everything below
    std::vector<uint8_t> m_ring;
    size_t m_nRead = 0;
    size_t m_nWrite = 0;
    size_t m_nFree = 0;
    std::vector<Desc> m_descs;
    size_t m_nDescRead = 0;
    size_t m_nCount = 0;
};

}  // namespace streamora
