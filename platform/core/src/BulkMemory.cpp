/*
 * Serves memory from anonymous mappings. Requests that IsCut accepts are rounded to a size class
 * and taken from that class's free list or cut from the current chunk; others get a mapping each,
 * unmapped when freed. Release invalidates every block at once and leaves the unmapping to a
 * background thread. Only the byte count is shared with that thread, and nothing here locks, so
 * calls on one object must not overlap.
 */
#include "platform/BulkMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace platform {

namespace {

size_t PageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t RoundUp(size_t bytes, size_t to) {
    return (bytes + to - 1) / to * to;
}

}  // namespace

CBulkMemory::CBulkMemory() : m_mapped(std::make_shared<std::atomic<size_t>>(0)) {}

CBulkMemory::~CBulkMemory() {
    Release();
    // Destroying a thread object that is still joinable would end the program.
    if (m_unmapping.joinable()) m_unmapping.join();
}

CBulkMemory::Mapping CBulkMemory::Map(size_t bytes, size_t alignment) {
    const size_t size = RoundUp(bytes, PageSize());
    // A mapping is page aligned; a larger alignment maps the excess and gives back what lies around it. Its pages
    // are taken at once: a fault for each page as it is first written costs about twice as much.
    const size_t excess = alignment > PageSize() ? alignment : 0;
    void* at = mmap(nullptr, size + excess, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    // With 4096-byte pages, size 0x2000 and alignment 0x10000, a mapping at 0x11000 is aligned to
    // 0x20000; 0xF000 bytes before and 0x1000 after are given back.
    if (excess != 0) {
        const auto begin = reinterpret_cast<uintptr_t>(at);
        const uintptr_t aligned = RoundUp(begin, alignment);
        if (aligned != begin) munmap(at, aligned - begin);
        const uintptr_t end = begin + size + excess;
        if (end != aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        at = reinterpret_cast<void*>(aligned);
    }
    m_mapped->fetch_add(size);
    return {at, size};
}

// Zero bytes count as one, which keeps the list index in FreedOf from going below zero.
size_t CBulkMemory::CutSize(size_t bytes) {
    return bytes <= kSmallMost ? RoundUp(std::max<size_t>(bytes, 1), kGrain) : RoundUp(bytes, kSmallMost);
}

CBulkMemory::FreeBlock*& CBulkMemory::FreedOf(size_t cutSize) {
    return cutSize <= kSmallMost ? m_freedSmall[cutSize / kGrain - 1] : m_freedMiddling[cutSize / kSmallMost - 1];
}

void* CBulkMemory::do_allocate(size_t bytes, size_t alignment) {
    if (!IsCut(bytes, alignment)) {
        const Mapping large = Map(bytes, alignment);
        m_large.push_back(large);
        return large.at;
    }
    const size_t size = CutSize(bytes);
    FreeBlock*& freed = FreedOf(size);
    if (freed != nullptr) return std::exchange(freed, freed->next);
    // Both pointers are null after a release, so the next cut maps a chunk. Chunks grow with half
    // the total so far, within the two limits.
    if (static_cast<size_t>(m_end - m_next) < size) {
        // The rest of the old chunk, smaller than this block, stays unused until the release.
        const Mapping chunk = Map(std::clamp(m_chunked / 2, kChunkLeast, kChunkMost), kGrain);
        m_chunks.push_back(chunk);
        m_chunked += chunk.size;
        m_next = static_cast<char*>(chunk.at);
        m_end = m_next + chunk.size;
    }
    return std::exchange(m_next, m_next + size);
}

// Size and alignment must match the allocation, since they alone decide which list or mapping the
// block belongs to.
void CBulkMemory::do_deallocate(void* p, size_t bytes, size_t alignment) {
    if (!IsCut(bytes, alignment)) {
        // The newest are the likeliest to go (a container's buffer as it grows).
        const auto it = std::find_if(m_large.rbegin(), m_large.rend(), [p](const Mapping& m) { return m.at == p; });
        if (it == m_large.rend()) return;
        munmap(it->at, it->size);
        m_mapped->fetch_sub(it->size);
        // A reverse iterator's base lies one element further on, hence the step before converting.
        m_large.erase(std::next(it).base());
        return;
    }
    FreeBlock*& freed = FreedOf(CutSize(bytes));
    // The link is stored in the freed block itself, so freeing needs no extra memory.
    freed = ::new (p) FreeBlock{freed};
}

void CBulkMemory::Release() {
    std::vector<Mapping> given = std::exchange(m_chunks, {});
    given.insert(given.end(), m_large.begin(), m_large.end());
    m_large.clear();
    m_freedSmall.fill(nullptr);
    m_freedMiddling.fill(nullptr);
    m_chunked = 0;
    m_next = m_end = nullptr;
    if (given.empty()) return;
    // Assigning over a joinable thread would also end the program, so a second release waits for
    // the first to finish.
    if (m_unmapping.joinable()) m_unmapping.join();
    m_unmapping = std::thread([given = std::move(given), mapped = m_mapped] {
        for (const Mapping& mapping : given) {
            munmap(mapping.at, mapping.size);
            mapped->fetch_sub(mapping.size);
        }
    });
}

}  // namespace platform
