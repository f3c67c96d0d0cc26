#include "platform/BulkMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "WaitUntil.h"

namespace {

using platform::CBulkMemory;

bool Unmapped(const CBulkMemory& memory) {
    return testsupport::WaitUntil([&] { return memory.MappedBytes() == 0; }, std::chrono::seconds(20));
}

// A fleet's worth of rows and their look-ups: every byte goes back once they went and the resource released, and
// the resource serves a fleet again after.
TEST(BulkMemoryTest, AFleetsObjectsGoBackWholeOnceTheyWent) {
    CBulkMemory memory;
    for (int round = 0; round < 2; ++round) {
        {
            std::pmr::vector<std::pmr::string> rows(&memory);
            std::pmr::unordered_map<int, size_t> byId(&memory);
            for (int i = 0; i < 20000; ++i) {
                rows.emplace_back(std::string(static_cast<size_t>(40 + i % 300), static_cast<char>('a' + i % 26)));
                byId.emplace(i, rows.size() - 1);
            }
            EXPECT_GT(memory.MappedBytes(), 20000u * 40u);
            for (int i = 0; i < 20000; i += 997) {
                const std::pmr::string& row = rows[byId.at(i)];
                ASSERT_EQ(row.size(), static_cast<size_t>(40 + i % 300));
                EXPECT_EQ(row.front(), static_cast<char>('a' + i % 26));
            }
        }
        // Freed blocks serve the next allocations of their size until the release.
        const size_t held = memory.MappedBytes();
        EXPECT_GT(held, 0u);
        {
            std::pmr::vector<std::pmr::string> rows(&memory);
            rows.reserve(20000);
            for (int i = 0; i < 20000; ++i)
                rows.emplace_back(std::string(static_cast<size_t>(40 + i % 300), static_cast<char>('a' + i % 26)));
        }
        EXPECT_EQ(memory.MappedBytes(), held);
        memory.Release();
        EXPECT_TRUE(Unmapped(memory)) << memory.MappedBytes();
    }
}

// Blocks of a few pages (a map's slots, 256 at a time) are cut from the chunks too, and a freed one serves the next
// of its size; the chunks grow, so a fleet's worth takes little more than it asked for.
TEST(BulkMemoryTest, MiddlingBlocksAreCutFromChunksAndServeTheirSizeAgain) {
    CBulkMemory memory;
    constexpr size_t kBlock = 160 * 1024;
    std::vector<void*> blocks;
    for (int i = 0; i < 400; ++i) {
        blocks.push_back(memory.allocate(kBlock, 16));
        static_cast<char*>(blocks.back())[kBlock - 1] = 1;
    }
    const size_t held = memory.MappedBytes();
    EXPECT_GE(held, 400 * kBlock);
    EXPECT_LT(held, 400 * kBlock * 3 / 2 + (size_t{1} << 20));
    for (void* block : blocks) memory.deallocate(block, kBlock, 16);
    for (void*& block : blocks) block = memory.allocate(kBlock, 16);
    EXPECT_EQ(memory.MappedBytes(), held);
    memory.Release();
    EXPECT_TRUE(Unmapped(memory)) << memory.MappedBytes();
}

// What is larger than the middling blocks has a mapping of its own, which goes when it is freed; alignments larger
// than a page hold.
TEST(BulkMemoryTest, LargeAllocationsGoWhenFreed) {
    CBulkMemory memory;
    for (const size_t alignment : {size_t{16}, size_t{64 * 1024}}) {
        void* large = memory.allocate(3 * 1024 * 1024, alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % alignment, 0u);
        static_cast<char*>(large)[3 * 1024 * 1024 - 1] = 1;
        EXPECT_GE(memory.MappedBytes(), 3u * 1024 * 1024);
        memory.deallocate(large, 3 * 1024 * 1024, alignment);
        EXPECT_EQ(memory.MappedBytes(), 0u);
    }
}

}  // namespace
