/*
 * Put appends a frame's bytes at the write position and its descriptor behind the last queued one,
 * and Get takes both from the front, so the two rings stay in step. Fill levels are kept as
 * separate counts because equal read and write positions occur both when the byte ring is empty
 * and when it is full.
 */
#include "AudioFrameQueue.h"

#include <algorithm>
#include <cstring>

namespace streamora {

using netcommon::CNetAutoLock;

CAudioFrameQueue::CAudioFrameQueue() {
    Init(150, 24000);
}

void CAudioFrameQueue::Init(int nFrames, int nBytes) {
    CNetAutoLock lock(&m_lock);
    // At least one byte and one descriptor, since positions are later taken modulo these sizes and
    // zero would divide by zero.
    m_ring.assign(static_cast<size_t>(std::max(nBytes, 1)), 0);
    m_descs.assign(static_cast<size_t>(std::max(nFrames, 1)), Desc{});
    m_nRead = m_nWrite = 0;
    m_nFree = m_ring.size();
    m_nDescRead = 0;
    m_nCount = 0;
}

int CAudioFrameQueue::Put(const Desc& desc, const uint8_t* pData) {
    CNetAutoLock lock(&m_lock);
    if (m_nCount >= m_descs.size() || m_nFree < desc.nLength) return 0;
    m_descs[(m_nDescRead + m_nCount) % m_descs.size()] = desc;
    // The part up to the ring's end goes first, the rest to its start: with 10 bytes, a write
    // position of 8 and a length of 5, 2 bytes land at 8, 3 at 0, and the next write starts at 3.
    const size_t nFirst = std::min<size_t>(desc.nLength, m_ring.size() - m_nWrite);
    if (nFirst > 0) std::memcpy(m_ring.data() + m_nWrite, pData, nFirst);
    if (desc.nLength > nFirst) std::memcpy(m_ring.data(), pData + nFirst, desc.nLength - nFirst);
    m_nWrite = (m_nWrite + desc.nLength) % m_ring.size();
    m_nFree -= desc.nLength;
    ++m_nCount;
    return 1;
}

int CAudioFrameQueue::Get(Desc* pDesc, uint8_t* pData, size_t nCapacity) {
    CNetAutoLock lock(&m_lock);
    if (m_nCount == 0) return 0;
    const Desc desc = m_descs[m_nDescRead];
    const bool bFits = desc.nLength <= nCapacity;
    if (bFits) {
        const size_t nFirst = std::min<size_t>(desc.nLength, m_ring.size() - m_nRead);
        if (nFirst > 0) std::memcpy(pData, m_ring.data() + m_nRead, nFirst);
        if (desc.nLength > nFirst) std::memcpy(pData + nFirst, m_ring.data(), desc.nLength - nFirst);
    }
    // The frame is consumed even if it did not fit, so it cannot block the ones behind it; pDesc
    // is then left unwritten.
    m_nRead = (m_nRead + desc.nLength) % m_ring.size();
    m_nFree += desc.nLength;
    m_nDescRead = (m_nDescRead + 1) % m_descs.size();
    --m_nCount;
    if (!bFits) return 0;
    *pDesc = desc;
    return 1;
}

int CAudioFrameQueue::Count() {
    CNetAutoLock lock(&m_lock);
    return static_cast<int>(m_nCount);
}

void CAudioFrameQueue::Reset() {
    CNetAutoLock lock(&m_lock);
    m_nRead = m_nWrite = 0;
    m_nFree = m_ring.size();
    m_nDescRead = 0;
    m_nCount = 0;
}

}  // namespace streamora
