// platsim's map tables: the demo content, the map-table reply's layout, and what marker add and delete, line
// add and configuration save change.

#include <gtest/gtest.h>

#include "MapTables.h"
#include "netcommon/Wire.h"

using namespace platsim;
using netcommon::ReadText;
using netcommon::ReadU32;

namespace {

// Puts the first byte in the low half and the second in the high half: bytes 02 01 give 0x0102,
// which is 258.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The reply opens with 12 bytes, the object count at 0 and the line count at 4. The objects follow
// at 672 bytes each, then the lines at 220672 bytes each.
TEST(MapTablesTest, DemoReplyHoldsObjectsThenLines) {
    const CMapTables tables = CMapTables::Demo();
    const std::vector<uint8_t> reply = tables.TableReply();
    const uint32_t objects = ReadU32(&reply[0]);
    const uint32_t lines = ReadU32(&reply[4]);
    // Stops the test on a size mismatch, since the offsets below are computed from these counts
    // and would otherwise run past the buffer. Three objects and one line would make 12 + 2016 +
    // 220672 = 222700 bytes.
    ASSERT_EQ(reply.size(), 12 + objects * 672 + lines * 220672);
    int points = 0, withCounts = 0, areas = 0;
    for (uint32_t i = 0; i < objects; ++i) {
        const uint8_t* r = &reply[12 + i * 672];
        const uint32_t type = ReadU32(r + 4);
        if (type == 1) ++points;
        if (type == 1 && ReadU16(r + 638) > 0) ++withCounts;
        if (type != 1) ++areas;
        EXPECT_FALSE(ReadText(r + 20, 32).empty());
    }
    EXPECT_GE(points, 2);
    EXPECT_GE(withCounts, 1);
    EXPECT_LT(withCounts, points);
    EXPECT_GE(areas, 3);
    ASSERT_GE(lines, 1u);
    // Lines start after the last object. A line's 220672 bytes are 672 followed by twice 110000,
    // and the text read at 672 fills the first of those two areas.
    const uint8_t* line = &reply[12 + objects * 672];
    EXPECT_EQ(ReadU32(line + 4), 4u);
    EXPECT_FALSE(ReadText(line + 672, 110000).empty());
}

TEST(MapTablesTest, AddReplaceDeleteAndSave) {
    CMapTables tables;
    // Id 0 asks for a new id, which AddObject returns and also writes into the stored record's
    // first four bytes.
    const std::vector<uint8_t> object = CMapTables::MakeObject(0, 3, 2, "Yard", "1,2,3", "4,5,6", "FF0000", "", 0);
    const auto id = tables.AddObject(object);
    ASSERT_TRUE(id);
    EXPECT_EQ(ReadU32(tables.Objects()[0].data()), static_cast<uint32_t>(*id));
    // The same id again replaces the record.
    std::vector<uint8_t> renamed = CMapTables::MakeObject(*id, 3, 2, "Yard 2", "1,2,3", "4,5,6", "FF0000", "", 0);
    EXPECT_EQ(tables.AddObject(renamed), id);
    ASSERT_EQ(tables.Objects().size(), 1u);
    EXPECT_EQ(ReadText(tables.Objects()[0].data() + 20, 32), "Yard 2");
    // One byte short of a full 672-byte record is refused.
    EXPECT_FALSE(tables.AddObject(std::span<const uint8_t>(object.data(), 671)));

    const auto lineId = tables.AddLine(CMapTables::MakeLine(0, 5, "Route", "1,2", "3,4", "00FF00"));
    ASSERT_TRUE(lineId);
    // Delete gets just an id, so the line must not share the object's, or removing the object
    // could take the line too.
    EXPECT_NE(*lineId, *id);
    uint8_t request[8] = {};
    netcommon::WriteU32(request, static_cast<uint32_t>(*id));
    EXPECT_TRUE(tables.Delete(request));
    EXPECT_FALSE(tables.Delete(request));
    EXPECT_TRUE(tables.Objects().empty());
    EXPECT_EQ(tables.Lines().size(), 1u);

    EXPECT_FALSE(tables.SavedConfig());
    std::vector<uint8_t> config(144, 0);
    // A single nonzero byte tells the saved block from a zero-filled one.
    config[4] = 9;
    tables.SaveConfig(config);
    ASSERT_TRUE(tables.SavedConfig());
    EXPECT_EQ((*tables.SavedConfig())[4], 9);
}

}  // namespace
