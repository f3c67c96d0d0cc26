#include <gtest/gtest.h>

#include <cmath>

#include "model/GeoCircle.h"
#include "model/GeoLine.h"
#include "model/GeoPolygon.h"
#include "model/GeoProjection.h"
#include "model/GeoShapePool.h"

using namespace model;

TEST(GeoProjectionTest, ZonesAndPlaneCoordinates) {
    const std::pair<double, int> zones[] = {{116.4, 39}, {1.0, 1}, {119.9, 40}, {118.5, 40}, {118.4, 39}};
    for (auto [lon, zone] : zones) EXPECT_EQ(GaussKrugerZone(lon), zone) << lon;

    // On the central meridian the easting is the false easting with the zone in the millions and the
    // northing is the meridian arc (WGS-84, 30 degrees north: 3 320 113 m).
    const PlanePoint onMeridian = GaussKrugerProject({117.0, 30.0}, kEllipsoidWgs84);
    EXPECT_NEAR(onMeridian.y, 39500000.0, 1e-6);
    EXPECT_NEAR(onMeridian.x, 3320113.0, 5.0);
    EXPECT_NEAR(GaussKrugerProject({117.0, 0.0}, kEllipsoidWgs84).x, 0.0, 1e-6);
    // One degree east of the meridian at 30 degrees north lies about 96.5 km east.
    const PlanePoint east = GaussKrugerProject({118.0, 30.0}, kEllipsoidWgs84);
    EXPECT_NEAR(east.y - 39500000.0, 96490.0, 50.0);
    // The ellipsoids differ.
    EXPECT_NE(GaussKrugerProject({118.0, 30.0}, kEllipsoidKrassovsky).x, east.x);
}

TEST(GeoProjectionTest, PointSegmentDistanceCases) {
    const PlanePoint a{0, 0}, b{10, 0};
    EXPECT_EQ(PointSegmentDistance(a, a, {3, 4}), 5.0);  // coinciding ends: plane distance, undivided
    EXPECT_EQ(PointSegmentDistance(a, b, a), 0.0);
    EXPECT_EQ(PointSegmentDistance(a, b, {-5, 1}), -1.0);
    EXPECT_EQ(PointSegmentDistance(a, b, {15, 1}), -2.0);
    EXPECT_NEAR(PointSegmentDistance(a, b, {5, 3000}), 3.0, 1e-9);  // height in kilometres
}

TEST(GeoShapeTest, CircleBoundaryIsOutside) {
    CGeoCircle circle;
    circle.SetCircle(116.4, 39.9, 1000.0);
    const GeoPoint p{116.41, 39.9};
    const double d = circle.DistanceTo(p);
    EXPECT_NEAR(d, 853.0, 5.0);
    circle.SetCircle(116.4, 39.9, d);
    EXPECT_FALSE(circle.ContainsGeo(p));
    EXPECT_EQ(circle.GetLastDistance(), d);
    circle.SetCircle(116.4, 39.9, std::nextafter(d, 1e9));
    EXPECT_TRUE(circle.ContainsGeo(p));
    // The half metre is part of the distance: the centre itself is 0.5 m away.
    circle.SetCircle(116.4, 39.9, 0.5);
    EXPECT_FALSE(circle.ContainsGeo({116.4, 39.9}));
}

TEST(GeoShapeTest, PolygonAndLine) {
    CGeoPolygon polygon;
    EXPECT_FALSE(polygon.ContainsGeo({116.4, 39.9}));
    polygon.SetPoints({{116.3, 39.8}, {116.5, 39.8}, {116.5, 40.0}, {116.3, 40.0}});
    EXPECT_TRUE(polygon.ContainsGeo({116.4, 39.9}));
    EXPECT_FALSE(polygon.ContainsGeo({116.6, 39.9}));
    EXPECT_FALSE(polygon.ContainsGeo({116.4, 40.1}));
    // A concave polygon: the notch is outside.
    polygon.SetPoints({{116.0, 39.0}, {117.0, 39.0}, {117.0, 40.0}, {116.5, 39.5}, {116.0, 40.0}});
    EXPECT_TRUE(polygon.ContainsGeo({116.5, 39.2}));
    EXPECT_FALSE(polygon.ContainsGeo({116.5, 39.8}));

    std::vector<GeoPoint> inside;
    EXPECT_EQ(polygon.FilterInside({{116.5, 39.2}, {116.5, 39.8}, {116.2, 39.1}}, inside, 0), 2u);

    CGeoLine line;
    EXPECT_EQ(line.GetWidth(), 50.0);
    line.SetPoints({{116.0, 39.9}});
    EXPECT_FALSE(line.ContainsGeo({116.0, 39.9}));  // fewer than two vertices
    line.SetPoints({{116.0, 39.9}, {116.2, 39.9}});
    line.SetWidth(1.0);  // kilometres for a proper segment
    EXPECT_TRUE(line.ContainsGeo({116.1, 39.9}));
    EXPECT_TRUE(line.ContainsGeo({116.1, 39.905}));
    EXPECT_FALSE(line.ContainsGeo({116.1, 39.95}));
    EXPECT_FALSE(line.ContainsGeo({116.3, 39.9}));  // beyond the end
}

TEST(GeoShapePoolTest, KindsGrowthAndReuse) {
    CGeoShapePool pool;
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(pool.TotalCount(kind), 1024u);
    EXPECT_EQ(pool.Get(3), nullptr);
    EXPECT_EQ(pool.Get(-1), nullptr);
    EXPECT_EQ(pool.FreeCount(0) + pool.FreeCount(1) + pool.FreeCount(2), 3072u);

    std::vector<CGeoShape*> taken;
    for (int i = 0; i < 1025; ++i) taken.push_back(pool.Get(CGeoShape::kCircle));
    EXPECT_EQ(pool.TotalCount(CGeoShape::kCircle), 2048u);
    EXPECT_EQ(pool.FreeCount(CGeoShape::kCircle), 1023u);
    EXPECT_EQ(pool.TotalCount(CGeoShape::kPolygon), 1024u);
    for (CGeoShape* shape : taken) {
        ASSERT_NE(dynamic_cast<CGeoCircle*>(shape), nullptr);
        EXPECT_EQ(shape->GetKind(), CGeoShape::kCircle);
        pool.Put(shape);
    }
    pool.Put(nullptr);
    EXPECT_EQ(pool.FreeCount(CGeoShape::kCircle), 2048u);

    {
        const PooledGeoShape held = pool.Take(CGeoShape::kCircle);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(pool.FreeCount(CGeoShape::kCircle), 2047u);
    }
    EXPECT_EQ(pool.FreeCount(CGeoShape::kCircle), 2048u);  // back when its holder went

    CGeoShape* line = pool.Get(CGeoShape::kLine);
    ASSERT_NE(dynamic_cast<CGeoLine*>(line), nullptr);
    pool.Put(line);
    pool.Grow(CGeoShape::kLine, 0);  // 0 means one growth step
    EXPECT_EQ(pool.TotalCount(CGeoShape::kLine), 2048u);
}
