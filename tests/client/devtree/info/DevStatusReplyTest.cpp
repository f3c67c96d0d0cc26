// The device's status block: field by field from its 380 bytes, the module type names, the disk rows and the
// channel bits.

#include <gtest/gtest.h>

#include <vector>

#include "devtree/info/DevStatusReply.h"
#include "netcommon/Wire.h"

using namespace devtree;
using netcommon::WriteText;
using netcommon::WriteU16;
using netcommon::WriteU32;

namespace {

// Lays each value at the byte offset where Parse looks for it and leaves the rest zero. The field
// test and the disk row test share this block, so a value changed here must be changed in the
// expectations of both.
std::vector<uint8_t> Block() {
    std::vector<uint8_t> b(kDevStatusReplySize, 0);
    WriteText(&b[0], 64, "V3.1.8", 63);
    WriteText(&b[64], 64, "A|B", 63);
    WriteU16(&b[128], 1);
    // Three disks, while the name text "A|B" at offset 64 holds two names, so the third row ends
    // up without one.
    b[132] = 3;
    b[133] = 4;
    WriteU32(&b[172], 1);
    WriteU32(&b[176], 7);
    WriteText(&b[184], 32, "10.0.0.9", 31);
    WriteU32(&b[216], 1);
    WriteText(&b[256], 32, "192.168.1.5", 31);
    // Disk 1: the first word's top byte is not part of the size; disk 2: a negative 24-bit size.
    WriteU32(&b[288], 0xAB000000u | 12800u);
    // Sizes are in hundredths: 4150 is shown as "41.50", as 12800 in the word before it is shown
    // as "128.00".
    WriteU32(&b[292], 4150);
    // All 24 bits set sign-extend to -1, which the disk row shows as "-0.01".
    WriteU32(&b[296], 0x00FFFFFFu);
    WriteU32(&b[300], 1);
    WriteU32(&b[352], 0x2);
    WriteU32(&b[356], 0x00030001u);
    WriteU32(&b[360], static_cast<uint32_t>(-5));
    return b;
}

}  // namespace

TEST(DevStatusReplyTest, ReadsEveryFieldAndRefusesAShortBlock) {
    std::vector<uint8_t> b = Block();
    // One byte short of the full size is enough for Parse to return an empty result.
    EXPECT_FALSE(DevStatusReply::Parse(std::span<const uint8_t>(b.data(), b.size() - 1)));
    const auto r = DevStatusReply::Parse(b);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->firmware, "V3.1.8");
    EXPECT_EQ(r->devType, 1);
    EXPECT_EQ(r->diskCount, 3);
    EXPECT_EQ(r->channelCount, 4);
    EXPECT_EQ(r->modemType, 7);
    EXPECT_EQ(r->modemAddress, "10.0.0.9");
    EXPECT_EQ(r->wifiAddress, "192.168.1.5");
    EXPECT_EQ(r->disks[0].first, 12800);
    EXPECT_EQ(r->disks[1].first, -1);
    EXPECT_EQ(r->channelMaskA, 0x00030001u);
    EXPECT_EQ(r->channelMaskB, 0x2u);
    EXPECT_EQ(r->transferCount, -5);

    // A text that fills its field without a NUL ends at the field's end.
    std::fill(b.begin(), b.begin() + 64, 'x');
    EXPECT_EQ(DevStatusReply::Parse(b)->firmware, std::string(64, 'x'));
}

TEST(DevStatusReplyTest, ModemTypesByName) {
    const struct {
        int32_t type;
        const char* name;
    } cases[] = {{0, "2G"},  {1, "3G-EVDO"}, {2, "3G-WCDMA"}, {3, "TD-SCDMA"}, {4, "TD-LTE"},
                 {5, "FDD"}, {6, ""},        {7, ""},         {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(ModemTypeName(c.type), QString::fromLatin1(c.name)) << c.type;
}

TEST(DevStatusReplyTest, DiskRowsTakeTheirNamesByNumber) {
    DevStatusReply r = *DevStatusReply::Parse(Block());
    const std::vector<DiskRow> rows = DiskRows(r);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, "1");
    EXPECT_EQ(rows[0].first, "128.00");
    EXPECT_EQ(rows[0].second, "41.50");
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[1].first, "-0.01");
    EXPECT_EQ(rows[1].name, "B");
    EXPECT_EQ(rows[2].name, "");  // two names for three disks

    // The device's count is held between 0 and 8 rows: -2 gives none and 12 gives 8.
    for (const auto& [count, expected] : {std::pair{0, 0}, std::pair{-2, 0}, std::pair{12, 8}}) {
        r.diskCount = static_cast<int8_t>(count);
        EXPECT_EQ(DiskRows(r).size(), static_cast<size_t>(expected)) << count;
    }
}

TEST(DevStatusReplyTest, ChannelBitsBeyondSixteenAreNeverSet) {
    EXPECT_TRUE(ChannelBitSet(0x00030001u, 0));
    EXPECT_FALSE(ChannelBitSet(0x00030001u, 1));
    // Bit 16 is set in 0x00030001, so the false answer comes from the limit on the index and not
    // from the mask. An index of -1 is refused in the same way.
    EXPECT_FALSE(ChannelBitSet(0x00030001u, 16));
    EXPECT_FALSE(ChannelBitSet(0xFFFFFFFFu, 17));
    EXPECT_FALSE(ChannelBitSet(0xFFFFFFFFu, -1));
}
