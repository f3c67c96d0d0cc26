/*
 * Hands out IO blocks from a mutex-guarded free list and falls back to the heap when it is empty.
 * Fill and Release wrap Take and Give for callers that hold a descriptor.
 */
#include "BufferPool.h"

#include <cstring>
#include <new>

namespace sockvat {

CBufferPool& CBufferPool::Instance() {
    static CBufferPool pool;
    return pool;
}

// Frees idle blocks only; those handed out aren't tracked.
CBufferPool::~CBufferPool() {
    for (Block* pBlock : m_free) delete pBlock;
}

void CBufferPool::SetIdleLimit(size_t nLimit) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nIdleLimit = nLimit;
    while (m_free.size() > m_nIdleLimit) {
        delete m_free.back();
        m_free.pop_back();
    }
}

CBufferPool::Block* CBufferPool::Take() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_free.empty()) {
            // A reused block still holds its old bytes.
            Block* pBlock = m_free.back();
            m_free.pop_back();
            return pBlock;
        }
    }
    // Allocates outside the lock; failure gives null, which Fill reports as false.
    return new (std::nothrow) Block;
}

void CBufferPool::Give(Block* pBlock) {
    if (pBlock == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_free.size() < m_nIdleLimit) {
            m_free.push_back(pBlock);
            return;
        }
    }
    delete pBlock;
}

bool CBufferPool::Fill(SOCKVAT_IOBUFFER* pBuffer) {
    Block* pBlock = Take();
    if (pBlock == nullptr) return false;
    std::memset(pBuffer, 0, sizeof *pBuffer);
    pBuffer->pBlock = pBlock;
    pBuffer->pBuf = pBlock->data;
    pBuffer->wCapacity = SOCKVAT_IOBUFFER_SIZE;
    return true;
}

void CBufferPool::Release(SOCKVAT_IOBUFFER* pBuffer) {
    Give(static_cast<Block*>(pBuffer->pBlock));
    // Clearing pBlock makes a second Release harmless.
    std::memset(pBuffer, 0, sizeof *pBuffer);
}

}  // namespace sockvat
