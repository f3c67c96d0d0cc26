/*
 * Collects bytes in one growing block up to a fixed cap, with a zero byte kept after the data.
 */
#include "foundation/HttpBuffer.h"

#include <cstring>

bool HttpBuffer::Append(const void* bytes, size_t count) {
    if (count > kMaxBytes || m_nUsed + count > kMaxBytes) return false;
    // Room for the data and its trailing zero byte.
    if (m_data.size() < m_nUsed + count + 1) {
        // Rounding down drops up to 3 bytes, so kGrowthBytes must be at least 4: for 7 bytes of
        // data this gives 4 + kGrowthBytes, and 8 are needed.
        const size_t nNewCapacity = ((m_nUsed + count) & ~static_cast<size_t>(3)) + kGrowthBytes;
        m_data.resize(nNewCapacity, '\0');
    }
    if (count > 0) std::memcpy(m_data.data() + m_nUsed, bytes, count);
    m_nUsed += count;
    return true;
}

void HttpBuffer::Clear() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_nUsed = 0;
}

bool HttpBuffer::EndsWith(const char* text, size_t nLength) const {
    return m_nUsed >= nLength && std::memcmp(m_data.data() + m_nUsed - nLength, text, nLength) == 0;
}
