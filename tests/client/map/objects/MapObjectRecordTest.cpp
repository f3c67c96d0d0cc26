// The map object records field by field, the editor's category entries and the coordinate list's rows.

#include <gtest/gtest.h>

#include "map/objects/CoordinateRows.h"
#include "map/objects/MapObjectRecord.h"
#include "map/objects/MarkerCategory.h"
#include "model/ModelRecords.h"
#include "model/ModelText.h"
#include "platform/WinTypes.h"

using namespace mapobjects;

namespace {

// Writes one record with every checked field set to a value of its own, so a field at a wrong
// offset shows up. The texts follow each other without gaps: 20 + 32 = 52, + 256 = 308, + 256 =
// 564, + 10 = 574, + 64 = 638, where the two 16-bit numbers begin.
TEST(MapObjectRecordTest, ObjectFieldsLieAtTheirOffsets) {
    MapObjectFields f;
    f.id = 7;
    f.type = kTypeCircle;
    f.category = 11;
    f.shared = 1;
    f.name = QStringLiteral("Depot");
    f.longitudes = QStringLiteral("113.950000");
    f.latitudes = QStringLiteral("22.560000");
    f.colour = ColourText(RGB(255, 0, 0));
    f.description = QStringLiteral("<b>gate</b>");
    f.radius = 1500;
    f.coordSystem = CoordSystemOfMapType(3);
    const model::UserMapObject r = WriteMapObject(f);
    // Checked when compiling: the record's length is part of its type, so a changed layout size
    // stops the build.
    static_assert(sizeof(r) == 672);
    EXPECT_EQ(model::ReadI32(r, 0), 7);
    EXPECT_EQ(model::ReadI32(r, 4), 10);
    EXPECT_EQ(model::ReadI32(r, 8), 11);
    EXPECT_EQ(model::ReadI32(r, 16), 1);
    EXPECT_EQ(model::ReadText(r, 20, 32), "Depot");
    EXPECT_EQ(model::ReadText(r, 52, 256), "113.950000");
    EXPECT_EQ(model::ReadText(r, 308, 256), "22.560000");
    EXPECT_EQ(model::ReadText(r, 564, 10), "FF0000");
    EXPECT_EQ(model::ReadText(r, 574, 64), "<b>gate</b>");
    // Low byte first: 1500 is 0x05DC, stored as DC 05.
    EXPECT_EQ(r[638] | r[639] << 8, 1500);
    EXPECT_EQ(r[640] | r[641] << 8, 2);
    // The way back must give equal fields, including those left at their defaults.
    EXPECT_EQ(ReadMapObject(r), f);
    // A short record reads as nothing.
    EXPECT_EQ(ReadMapObject(std::span<const uint8_t>(r.data(), 671)), MapObjectFields{});
}

TEST(MapObjectRecordTest, LinesCarryTheirListsAfterTheHeader) {
    MapLineFields f;
    f.header.type = kTypeLine;
    f.header.name = QStringLiteral("Route 1");
    f.longitudes = QString(QStringLiteral("113.900000,")).repeated(12000);  // 132,000 characters: cut
    f.latitudes = QStringLiteral("22.5,22.6");
    const model::UserMapLine r = WriteMapLine(f);
    // The header's 672 bytes plus two lists of 110,000 each.
    ASSERT_EQ(r.size(), 220672u);
    EXPECT_EQ(model::ReadI32(r, 4), 4);
    // The header has a longitude field of its own, which stays empty for a line.
    EXPECT_EQ(model::ReadText(r, 52, 256), "");
    // One byte of the field is kept for the closing NUL, so 109,999 characters are left of the
    // 132,000.
    EXPECT_EQ(model::ReadText(r, 672, 110000).size(), 109999u);
    EXPECT_EQ(r[672 + 109999], 0);
    // The latitudes start at 672 + 110000. Reading them whole shows that the overlong longitudes
    // did not run into them.
    EXPECT_EQ(model::ReadText(r, 110672, 110000), "22.5,22.6");
    EXPECT_EQ(ReadMapLine(r).header.name, QStringLiteral("Route 1"));
}

TEST(MapObjectRecordTest, TextsAreCutAtWholeCharactersWithRoomForTheNul) {
    // 20 Chinese characters are 40 bytes in the ANSI code page: 15 of them (30 bytes) fit a 32-byte name.
    const QString name = QString(QChar(0x4E2D)).repeated(20);
    MapObjectFields f;
    f.name = name;
    const model::UserMapObject r = WriteMapObject(f);
    // With the NUL, 31 bytes are left for text. A sixteenth character would need 32, and half of
    // one is not written, so the text ends at 30.
    EXPECT_EQ(model::ReadText(r, 20, 32).size(), 30u);
    EXPECT_EQ(ReadMapObject(r).name, name.left(15));
    // The limit given to AnsiCut counts text bytes alone; the caller takes off the one for the
    // NUL.
    EXPECT_EQ(AnsiCut(QStringLiteral("abcdef"), 4), "abcd");
}

TEST(MapObjectRecordTest, CoordinateSystemAndColourText) {
    const std::pair<int, int> systems[] = {{0, 1}, {1, 0}, {2, 1}, {3, 2}, {4, 0}};
    for (auto [type, system] : systems) EXPECT_EQ(CoordSystemOfMapType(type), system) << type;
    EXPECT_EQ(ColourText(RGB(255, 0, 0)), "FF0000");
    // Red comes first, with two upper-case digits for each part, so 1 becomes "01". RGB keeps red
    // in its lowest byte, so printing the number as it is would give the parts in reverse.
    EXPECT_EQ(ColourText(RGB(1, 0xAB, 0x10)), "01AB10");
}

// Entry i of the list stands for the code its text names, so a saved category reopens on its entry.
TEST(MapObjectRecordTest, CategoryEntriesStandForTheirCodes) {
    // Codes run from 2 with the entries up to entry 7, then break: entries 8, 9 and 10 stand for
    // 11, 12 and 10. Index arithmetic therefore cannot replace the lookup, and both tables need a
    // value for each of the kCategoryEntryCount entries.
    const int texts[] = {69420, 69421, 69422, 69423, 69424, 69425, 69426, 69427, 69434, 69435, 69428};
    const int codes[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 10};
    for (int i = 0; i < kCategoryEntryCount; ++i) {
        EXPECT_EQ(CategoryEntryText(i), texts[i]);
        EXPECT_EQ(CategoryCodeOfEntry(i), codes[i]);
        EXPECT_EQ(CategoryEntryOfCode(codes[i]), i);
    }
    // Codes without an entry fall back to the first one.
    EXPECT_EQ(CategoryEntryOfCode(0), 0);
    EXPECT_EQ(CategoryEntryOfCode(1), 0);
}

TEST(CoordinateRowsTest, RowsOfCirclesPolygonsAndUnevenLists) {
    // A circle uses the first vertex only, even when the lists hold more.
    const auto circle = BuildCoordinateRows("113.9,114.0", "22.5,22.6", kTypeCircle, 300, "P", "C");
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_EQ(circle[0], (CoordinateRow{"C", "113.9", "22.5", "300"}));
    const auto uneven = BuildCoordinateRows("1,2,3", "4,5", kTypePolygon, 0, "P", "C");
    ASSERT_EQ(uneven.size(), 2u);
    // Vertices are numbered from 1 after the given prefix, and the radius column stays empty for a
    // polygon.
    EXPECT_EQ(uneven[1], (CoordinateRow{"P2", "2", "5", ""}));
    const CoordinateTexts back = JoinCoordinateRows(uneven);
    EXPECT_EQ(back.longitudes, "1,2");
    EXPECT_EQ(back.latitudes, "4,5");
    EXPECT_EQ(back.radius, 0);
    EXPECT_EQ(JoinCoordinateRows(circle).radius, 300);
    // The shorter list sets the number of rows, so an empty one gives none.
    EXPECT_TRUE(BuildCoordinateRows("", "4,5", kTypePolygon, 0, "P", "C").empty());
}

TEST(CoordinateRowsTest, EndVerticesShowFirstAndLastCommonVertex) {
    // Two latitudes limit the three longitudes, so the last vertex is the second one.
    const VertexTexts rect = EndVertexTexts("113.9,114.0,114.1", "22.5,22.6");
    EXPECT_EQ(rect.first, "113.9,22.5");
    EXPECT_EQ(rect.last, "114.0,22.6");
    const VertexTexts circle = EndVertexTexts("113.9", "22.5");
    EXPECT_EQ(circle.first, circle.last);
    EXPECT_TRUE(EndVertexTexts("", "22.5").first.isEmpty());
}

}  // namespace
