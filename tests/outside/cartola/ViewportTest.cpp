// View arithmetic, the drawing tools and the coordinate texts of the map window: plain values, no window.
#include <gtest/gtest.h>

#include <cmath>

#include "Degrees.h"
#include "DrawTool.h"
#include "Viewport.h"

using namespace cartola;

namespace {

// Longitude comes first in LonLat, in degrees.
constexpr LonLat kCity{114.057868, 22.543099};

// Both differences are in degrees, so 1e-9 is about a tenth of a millimetre on the ground.
// Longitudes are compared as plain numbers: 180 and -180 would count as far apart. A failure is
// reported at these lines, not at the caller's.
void ExpectNear(LonLat a, LonLat b, double tolerance) {
    EXPECT_NEAR(a.lon, b.lon, tolerance);
    EXPECT_NEAR(a.lat, b.lat, tolerance);
}

}  // namespace

TEST(ViewportTest, WheelZoomKeepsThePositionUnderTheCursor) {
    struct Case {
        QPointF anchor;
        int nZoom;
        int nDelta;
    };
    // Only the first anchor is the exact middle of the 1920x1080 view; the others fail if the zoom
    // merely keeps the centre. The last case jumps two levels at once, a scale of four.
    for (const Case& c : {Case{{960, 540}, 12, 1}, Case{{10, 20}, 12, 1}, Case{{1900, 1070}, 12, -1},
                          Case{{300, 800}, 17, 1}, Case{{1500, 100}, 4, -1}, Case{{700, 300}, 8, 2}}) {
        CViewport view(kCity, c.nZoom, QSize(1920, 1080));
        const LonLat before = view.ToGeo(c.anchor);
        ASSERT_TRUE(view.ZoomAbout(c.anchor, c.nDelta));
        EXPECT_EQ(view.Zoom(), c.nZoom + c.nDelta);
        ExpectNear(view.ToGeo(c.anchor), before, 1e-9);
        // And the screen position of that point is the anchor again.
        const QPointF again = view.ToScreen(before);
        EXPECT_NEAR(again.x(), c.anchor.x(), 1e-6);
        EXPECT_NEAR(again.y(), c.anchor.y(), 1e-6);
    }
    // A step beyond either limit is refused with false, and the zoom level stays as it was.
    CViewport top(kCity, kMaxZoom, QSize(800, 600));
    EXPECT_FALSE(top.ZoomAbout({1, 1}, 1));
    CViewport bottom(kCity, kMinZoom, QSize(800, 600));
    EXPECT_FALSE(bottom.ZoomAbout({1, 1}, -1));
    EXPECT_EQ(bottom.Zoom(), kMinZoom);
}

TEST(ViewportTest, CentreStaysInTheMiddleAndDragMovesTheMap) {
    CViewport view(kCity, 12, QSize(800, 600));
    ExpectNear(view.Centre(), kCity, 1e-9);
    const QPointF middle = view.ToScreen(kCity);
    EXPECT_NEAR(middle.x(), 400, 1e-6);
    EXPECT_NEAR(middle.y(), 300, 1e-6);
    view.PanBy({100, -50});  // the map follows the pointer
    const QPointF moved = view.ToScreen(kCity);
    EXPECT_NEAR(moved.x(), 500, 1e-6);
    EXPECT_NEAR(moved.y(), 250, 1e-6);
    // Across the date line the nearer copy of the world is used.
    CViewport dateLine({179.99, 0}, 10, QSize(800, 600));
    // The two longitudes are 0.02° apart across the line. The world is 256 * 1024 = 262144 pixels
    // wide at zoom 10, so the point lies about 14.6 pixels right of the middle; the other way
    // round would put it some 262000 pixels to the left.
    EXPECT_NEAR(dateLine.ToScreen({-179.99, 0}).x(), 400 + 0.02 / 360 * 256 * 1024, 1e-3);
}

// A vehicle's place kept at zoom 0 lands on the very pixels of its position at every zoom, across the
// date line too (the copy of the world nearest the centre).
TEST(ViewportTest, APlaceKeptAtZoomZeroGivesTheSamePixelsAsItsPosition) {
    const LonLat places[] = {kCity, {-179.9, 60.5}, {179.99, -33.9}, {0, 0}, {13.4, 84.9}, {116.4, 39.9}};
    for (int zoom : {0, 3, 12, 18}) {
        for (const LonLat centre : {kCity, LonLat{179.5, 10}}) {
            const CViewport view(centre, zoom, QSize(1920, 1080));
            for (const LonLat p : places) {
                const QPointF expected = view.ToScreen(p);
                // The comparison below is exact on purpose. Going from zoom 0 to zoom n multiplies
                // by a power of two, which a double does without rounding, so a kept place must
                // not differ even in its last bit.
                const QPointF kept = view.ToScreenFromZoom0(WorldPixel(p, 0));
                EXPECT_EQ(kept.x(), expected.x()) << zoom << " " << p.lon << " " << p.lat;
                EXPECT_EQ(kept.y(), expected.y()) << zoom << " " << p.lon << " " << p.lat;
            }
        }
    }
}

TEST(ViewportTest, VisibleTilesCoverTheViewAndNoMore) {
    CViewport view(kCity, 12, QSize(1920, 1080));
    const auto tiles = view.VisibleTiles();
    // Centre tile first.
    const QPointF world = WorldPixel(kCity, 12);
    EXPECT_EQ(tiles.front().x, int(world.x() / 256));
    EXPECT_EQ(tiles.front().y, int(world.y() / 256));
    // 1920 / 256 = 7.5 tiles touch 8 or 9 columns, and 1080 / 256 = 4.2 tiles touch 5 or 6 rows,
    // depending on where the view's edge cuts a tile.
    EXPECT_LE(tiles.size(), 9u * 6u);
    EXPECT_GE(tiles.size(), 8u * 5u);
    QRectF covered;
    for (const TileKey& t : tiles) covered |= view.TileRect(t.x, t.y);
    EXPECT_TRUE(covered.contains(QRectF(0, 0, 1920, 1080)));
    // At a low zoom rows outside the world are left out, columns wrap.
    CViewport world3({0, 0}, 3, QSize(4000, 4000));
    for (const TileKey& t : world3.VisibleTiles()) {
        EXPECT_GE(t.y, 0);
        EXPECT_LT(t.y, 8);
        EXPECT_GE(WrapTileX(t.x, 3), 0);
        EXPECT_LT(WrapTileX(t.x, 3), 8);
    }
}

TEST(DegreesTest, PositionListsAreCheckedPieceByPiece) {
    struct Case {
        const char16_t* lons;
        const char16_t* lats;
        int nPoints;  // -1: refused
    };
    // A trailing comma adds no point, and of two lists of unequal length the shorter one sets the
    // count. Empty or null lists succeed with no points, while one bad piece refuses the whole
    // list: not a number, out of range (95, 181) or too large for a double (1e400).
    for (const Case& c :
         {Case{u"114.1,114.2,114.3", u"22.1,22.2,22.3", 3}, Case{u"114.1,", u"22.1,", 1},
          Case{u" 114.1 , 114.2", u"22.1,22.2", 2}, Case{u"114.1,114.2,114.3", u"22.1,22.2", 2}, Case{u"", u"", 0},
          Case{nullptr, nullptr, 0}, Case{u"114.1,x", u"22.1,22.2", -1}, Case{u"114.1", u"95", -1},
          Case{u"181", u"0", -1}, Case{u"1e400", u"0", -1}, Case{u"114.1;114.2", u"22.1", -1}}) {
        auto points = ParsePositions(c.lons, c.lats);
        if (c.nPoints < 0) {
            EXPECT_FALSE(points);
        } else {
            ASSERT_TRUE(points);
            EXPECT_EQ(int(points->size()), c.nPoints);
        }
    }
    // Unlike a list, a single position may not be empty or null.
    EXPECT_FALSE(ParsePosition(u"", u""));
    EXPECT_FALSE(ParsePosition(u"114.5", nullptr));
    auto p = ParsePosition(u"+114.5", u" -22.25 ");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->lon, 114.5);
    EXPECT_EQ(p->lat, -22.25);
}

TEST(DrawToolTest, ShapesComeOutAsKindAndTexts) {
    const LonLat a{114.1, 22.5}, b{114.2, 22.6}, c{114.3, 22.4};
    // Screen points are passed beside the positions and are not their projections; the expected
    // texts follow from the positions alone.
    const QPointF pa(10, 10), pb(200, 150), pc(300, 40);

    CDrawTool tool;
    tool.Begin(1);
    tool.Press(a, pa);
    auto point = tool.Release(a, pa);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->nKind, 1);
    EXPECT_EQ(point->first, "114.100000");
    EXPECT_EQ(point->second, "22.500000");
    EXPECT_EQ(point->third, "FF0000");
    // A finished shape ends the tool, so each further shape needs its own Begin.
    EXPECT_FALSE(tool.Active());

    for (int nItem : {2, 4}) {
        tool.Begin(nItem);
        tool.Press(a, pa);
        tool.Move(b);
        auto rect = tool.Release(b, pb);
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->nKind, nItem);
        EXPECT_EQ(rect->first, "114.100000,114.200000");
        EXPECT_EQ(rect->second, "22.500000,22.600000");
        EXPECT_EQ(rect->third, "FF0000");
    }
    // A click without a drag draws no rectangle; the tool stays for the next try.
    tool.Begin(2);
    tool.Press(a, pa);
    EXPECT_FALSE(tool.Release(a, pa));
    EXPECT_TRUE(tool.Active());

    for (int nItem : {3, 9}) {
        // On the first round the tool is still active from the click above; Begin must drop what
        // that left, or the corner lists below would be longer.
        tool.Begin(nItem);
        for (auto [geo, at] : {std::pair{a, pa}, std::pair{b, pb}}) {
            tool.Press(geo, at);
            EXPECT_FALSE(tool.Release(geo, at));
        }
        if (nItem == 3) {
            // The refusal keeps the two corners, since the third one added below completes the
            // polygon.
            EXPECT_FALSE(tool.DoubleClick());  // two corners make no polygon
        }
        tool.Press(c, pc);
        tool.Release(c, pc);
        // The corner comes from the press and release before it; the double-click itself adds
        // none, hence three values and not four.
        auto shape = tool.DoubleClick();
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->nKind, nItem);
        EXPECT_EQ(shape->first, "114.100000,114.200000,114.300000");
        EXPECT_EQ(shape->second, "22.500000,22.600000,22.400000");
        // The double-click's own release after the end adds nothing.
        EXPECT_FALSE(tool.Release(c, pc));
    }

    tool.Begin(10);
    tool.Press(a, pa);
    const LonLat east{a.lon + 0.01, a.lat};
    // The press sets the centre and the release a point on the rim. The third text then holds the
    // radius in metres instead of the colour.
    auto circle = tool.Release(east, pb);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->nKind, 10);
    EXPECT_EQ(circle->first, "114.100000");
    EXPECT_EQ(circle->second, "22.500000");
    // 0.01° of longitude at 22.5° north: about 1028 m.
    EXPECT_NEAR(circle->third.toInt(), 1028, 2);
}
