#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platsim {

// The bytes a data server holds for an upload, kept in blocks so that a long upload grows without moving what
// it already holds. Without keeping (benchmarks, where touching fresh memory would cost more than the
// transfer) only the count is held and the bytes read back as zeros.
class CHeldBytes {
public:
    explicit CHeldBytes(bool keep = true) : m_keep(keep) {}
    uint64_t Size() const { return m_size; }
    // Cuts to size bytes, or adds zeros up to it.
    void Resize(uint64_t size);
    void Append(const uint8_t* bytes, size_t n);
    // All bytes in one piece.
    std::vector<uint8_t> Whole() const;

private:
    static constexpr size_t kBlockBytes = 1u << 20;

    bool m_keep = true;
    std::vector<std::unique_ptr<uint8_t[]>> m_blocks;  // all full but the last
    uint64_t m_size = 0;
};

}  // namespace platsim
