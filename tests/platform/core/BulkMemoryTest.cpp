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

// What is larger than the small blocks has a mapping of its own, which goes when it is freed; alignments larger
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
