#pragma once

// The items of a model by the ids it hands out one after another (from the table's base on):
// slots in blocks of kBlockItems, a block made when its first id is added and freed when its last item goes. A look-up
// is an index, and room for many items is never made (and zeroed) in one go: a fleet's tree of a million items
// grows a block at a time as its items go in.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class CItemTable {
public:
    static constexpr size_t kBlockItems = 4096;

    explicit CItemTable(uintptr_t base = 1) : m_base(base) {}

    T* Find(uintptr_t id) const {
        if (id < m_base) return nullptr;
        const uintptr_t offset = id - m_base;
        const size_t block = offset / kBlockItems;
        if (block >= m_blocks.size() || !m_blocks[block].items) return nullptr;
        return m_blocks[block].items[offset % kBlockItems].get();
    }
    // id: not below the base, not held already.
    void Add(uintptr_t id, std::unique_ptr<T> item) {
        const uintptr_t offset = id - m_base;
        const size_t block = offset / kBlockItems;
        if (block >= m_blocks.size()) m_blocks.resize(block + 1);
        Block& b = m_blocks[block];
        if (!b.items) b.items = std::make_unique<std::unique_ptr<T>[]>(kBlockItems);
        b.items[offset % kBlockItems] = std::move(item);
        ++b.held;
        ++m_size;
    }
    void Erase(uintptr_t id) {
        if (Find(id) == nullptr) return;
        const uintptr_t offset = id - m_base;
        Block& b = m_blocks[offset / kBlockItems];
        b.items[offset % kBlockItems].reset();
        --m_size;
        if (--b.held == 0) b.items.reset();
    }
    size_t Size() const { return m_size; }

private:
    struct Block {
        std::unique_ptr<std::unique_ptr<T>[]> items;
        size_t held = 0;
    };
    std::vector<Block> m_blocks;
    uintptr_t m_base;
    size_t m_size = 0;
};
