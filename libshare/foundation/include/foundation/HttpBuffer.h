#pragma once

#include <cstddef>
#include <vector>

// Growable byte buffer of the HTTP GET client. New storage is zero-filled and the data is always followed
// by at least one zero byte, so it can be searched as text. Sizes are size_t and capped: an append that
// would pass kMaxBytes fails and leaves the buffer unchanged.
class HttpBuffer {
public:
    static constexpr size_t kMaxBytes = 1024 * 1024;
    static constexpr size_t kGrowthBytes = 10240;

    // Appends count bytes; false when the cap would be passed.
    bool Append(const void* bytes, size_t count);
    void Clear();

    const char* Data() const { return m_data.empty() ? "" : m_data.data(); }
    size_t Size() const { return m_nUsed; }
    size_t Capacity() const { return m_data.size(); }
    bool EndsWith(const char* text, size_t nLength) const;

private:
    std::vector<char> m_data;  // m_nUsed bytes of data, then zero bytes
    size_t m_nUsed = 0;
};
