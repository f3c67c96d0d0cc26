/*
 * Checks the motion record without a device: parsing and serializing round-trip, and selections
 * change the inner rows while clearing zeroes them all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "command/parameters/MotionRecord.h"

namespace {

TEST(MotionRecordTest, SelectionSetsInnerRowsAndKeepsTheDevicesOwn) {
    std::vector<uint8_t> bytes(44);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    auto record = MotionRecord::Parse(bytes);
    ASSERT_TRUE(record);
    std::array<uint8_t, 44> same{};
    std::copy(bytes.begin(), bytes.end(), same.begin());
    EXPECT_EQ(record->Serialize(), same);
    const int32_t row0 = record->rows[0];
    const int32_t row8 = record->rows[8];
    // Rows 2 to 4 get columns 1 to 3 as bits 9 down to 7, which is 0x380; the other inner rows
    // become 0.
    record->ApplySelection(2, 4, 1, 3);
    const std::array<int32_t, 9> expected{row0, 0, 0x380, 0x380, 0x380, 0, 0, 0, row8};
    EXPECT_EQ(record->rows, expected);
    // A block given backwards or past the inner cells is the same block, limited to them.
    record->ApplySelection(9, 0, 12, 0);
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(record->rows[static_cast<size_t>(r)], 0x3FE) << r;
    record->ClearMask();
    EXPECT_EQ(record->rows, (std::array<int32_t, 9>{}));
    // One byte short of 44 is refused.
    EXPECT_FALSE(MotionRecord::Parse(std::span<const uint8_t>(bytes.data(), 43)));
}

}  // namespace
