/*
 * Stores a growing byte sequence in blocks of 1 MiB, or just counts the bytes when keeping is off.
 * Append fills the last block and adds new ones, Resize cuts or pads with zeros through Append,
 * and Whole joins the blocks.
 */
#include "HeldBytes.h"

#include <algorithm>
#include <cstring>

namespace platsim {

void CHeldBytes::Resize(uint64_t size) {
    if (!m_keep || size < m_size) {
        // Rounds up, so a partly used block stays: 1.5 MiB needs two blocks, and 0 bytes none.
        if (m_keep) m_blocks.resize(static_cast<size_t>((size + kBlockBytes - 1) / kBlockBytes));
        m_size = size;
        return;
    }
    // One buffer of at most a block serves every round of the padding.
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::min<uint64_t>(size - m_size, kBlockBytes)), 0);
    while (m_size < size) Append(zeros.data(), static_cast<size_t>(std::min<uint64_t>(size - m_size, kBlockBytes)));
}

void CHeldBytes::Append(const uint8_t* bytes, size_t n) {
    if (!m_keep) {
        m_size += n;
        return;
    }
    while (n > 0) {
        // True when the last block is full and also at the very start, when there are no blocks
        // and size is 0. The new block is left uninitialized, as m_size marks how much of it
        // counts.
        if (m_size == m_blocks.size() * kBlockBytes)
            m_blocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes));
        const size_t at = static_cast<size_t>(m_size - (m_blocks.size() - 1) * kBlockBytes);
        const size_t take = std::min(n, kBlockBytes - at);
        std::memcpy(m_blocks.back().get() + at, bytes, take);
        bytes += take;
        n -= take;
        m_size += take;
    }
}

std::vector<uint8_t> CHeldBytes::Whole() const {
    std::vector<uint8_t> whole(static_cast<size_t>(m_size), 0);
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const size_t at = i * kBlockBytes;
        // The last block gives only its used part. Without keeping there are no blocks, and the
        // zeros stay.
        std::memcpy(whole.data() + at, m_blocks[i].get(), std::min<size_t>(kBlockBytes, whole.size() - at));
    }
    return whole;
}

}  // namespace platsim
