#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "sockvat/sockvat.h"

namespace sockvat {

// Fixed-size IO blocks with a bounded free list; blocks beyond the bound go back to the heap.
class CBufferPool {
public:
    struct Block {
        char data[SOCKVAT_IOBUFFER_SIZE];
    };

    static CBufferPool& Instance();
    ~CBufferPool();

    void SetIdleLimit(size_t nLimit);
    Block* Take();
    void Give(Block* pBlock);

    // Fills a descriptor with a fresh block; false when none could be had.
    bool Fill(SOCKVAT_IOBUFFER* pBuffer);
    // Returns the descriptor's block (if any) and clears the descriptor.
    void Release(SOCKVAT_IOBUFFER* pBuffer);

private:
    CBufferPool() = default;

    // guarded by m_lock
    std::mutex m_lock;
    std::vector<Block*> m_free;
    size_t m_nIdleLimit = 128;
};

}  // namespace sockvat
