#pragma once

// Memory for a fleet's worth of small objects that come and go together (a list's rows, a map's vehicle slots
// and look-ups), in blocks mapped of the system, outside the process heap. The heap gives freed memory back only
// by a trim that walks it whole under the lock every allocation takes; these blocks go back whole once their
// objects all went, and on a thread of their own, so the caller waits neither for the pages nor for the heap.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <thread>
#include <vector>

namespace platform {

// One thread allocates from a resource at a time (its owner's).
class CBulkMemory final : public std::pmr::memory_resource {
public:
    CBulkMemory();
    // Gives every block back and waits until they are unmapped.
    ~CBulkMemory() override;

    CBulkMemory(const CBulkMemory&) = delete;
    CBulkMemory& operator=(const CBulkMemory&) = delete;

    // Gives every block back to the system on a thread of its own; the resource serves new allocations at once.
    // Everything allocated before is gone with it: call it when no object, container or buffer taken from the
    // resource is used any more (containers destroyed or swapped with fresh ones, objects ended).
    void Release();
    // The bytes mapped and not unmapped yet (blocks handed to a release count until its thread unmapped them).
    size_t MappedBytes() const { return m_mapped->load(); }

private:
    // Small allocations come in steps of kGrain, middling ones in whole pages, both cut from chunks, each size with
    // its own list of freed blocks. A chunk is half what the chunks before it took (kChunkLeast to kChunkMost), so
    // a fleet's memory takes a few mappings, not one per block: each mapping and unmapping holds the process's
    // memory map, which a thread preempted on a busy machine holds long. What is larger has a mapping of its own,
    // given back when it is freed (a container's buffer as it grows).
    static constexpr size_t kGrain = 16;
    static constexpr size_t kSmallMost = 4096;  // the largest small block, and the step of the middling ones
    static constexpr size_t kMiddling = 256 * 1024;
    static constexpr size_t kChunkLeast = size_t{1} << 20;
    static constexpr size_t kChunkMost = size_t{32} << 20;
    struct Mapping {
        void* at = nullptr;
        size_t size = 0;
    };
    struct FreeBlock {
        FreeBlock* next;
    };

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* p, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    Mapping Map(size_t bytes, size_t alignment);
    static bool IsCut(size_t bytes, size_t alignment) { return bytes <= kMiddling && alignment <= kGrain; }
    // The rounded size of a block cut from a chunk, and its list of freed blocks.
    static size_t CutSize(size_t bytes);
    FreeBlock*& FreedOf(size_t cutSize);

    std::shared_ptr<std::atomic<size_t>> m_mapped;
    std::array<FreeBlock*, kSmallMost / kGrain> m_freedSmall{};
    std::array<FreeBlock*, kMiddling / kSmallMost> m_freedMiddling{};
    size_t m_chunked = 0;    // the bytes of the chunks mapped since the last release
    char* m_next = nullptr;  // the rest of the newest chunk
    char* m_end = nullptr;
    std::vector<Mapping> m_chunks;
    std::vector<Mapping> m_large;  // in use
    std::thread m_unmapping;
};

}  // namespace platform
