/*
 * Checks the conversion of coordinates between map systems, and the start, language, skin and end
 * calls of the map library. A conversion takes a kind from 0 to 2 and a flag: 0 converts back, and
 * a value other than 0 converts forward in the cases here. The tests compare one known point, go
 * there and back, chain two kinds to get the third, and feed in values that must be refused.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "cartola/cartola.h"

namespace {

// In degrees; one millionth of a degree of latitude is about 11 cm on the ground.
constexpr double kTolerance = 1e-6;

TEST(ConvertGpsTest, WgsToGcjMatchesThePublishedValue) {
    double x = 0, y = 0;
    ASSERT_EQ(MAP_ConvertGps(0, 116.404, 39.915, 1, &x, &y), 0);
    EXPECT_NEAR(x, 116.41024449916938, kTolerance);
    EXPECT_NEAR(y, 39.91640428150164, kTolerance);
}

TEST(ConvertGpsTest, EveryKindRoundTrips) {
    struct Case {
        int kind;
        double lon, lat;
    } cases[] = {{0, 116.404, 39.915}, {1, 121.4737, 31.2304}, {2, 113.2644, 23.1291}, {0, 87.6168, 43.8256}};
    for (const Case& c : cases) {
        double fx = 0, fy = 0, bx = 0, by = 0;
        ASSERT_EQ(MAP_ConvertGps(c.kind, c.lon, c.lat, 1, &fx, &fy), 0) << c.kind;
        // Guards against a conversion that does nothing, which would pass the round trip. The
        // first case moves by about 0.0062 + 0.0014 = 0.0076 degrees, far over the limit.
        EXPECT_GT(std::fabs(fx - c.lon) + std::fabs(fy - c.lat), 1e-4) << "kind " << c.kind << " moved nothing";
        ASSERT_EQ(MAP_ConvertGps(c.kind, fx, fy, 0, &bx, &by), 0) << c.kind;
        EXPECT_NEAR(bx, c.lon, kTolerance) << c.kind;
        EXPECT_NEAR(by, c.lat, kTolerance) << c.kind;
    }
}

TEST(ConvertGpsTest, KindTwoIsKindZeroThenKindOne) {
    double gx = 0, gy = 0, bx = 0, by = 0, dx = 0, dy = 0;
    ASSERT_EQ(MAP_ConvertGps(0, 116.404, 39.915, 1, &gx, &gy), 0);
    // The flag is 2 here and still has to convert forward, as 1 does in the direct conversion
    // below.
    ASSERT_EQ(MAP_ConvertGps(1, gx, gy, 2, &bx, &by), 0);
    ASSERT_EQ(MAP_ConvertGps(2, 116.404, 39.915, 1, &dx, &dy), 0);
    EXPECT_DOUBLE_EQ(bx, dx);
    EXPECT_DOUBLE_EQ(by, dy);
}

TEST(ConvertGpsTest, OutsideChinaWgsAndGcjAgree) {
    for (int flag : {0, 1}) {
        double x = 0, y = 0;
        ASSERT_EQ(MAP_ConvertGps(0, 2.3522, 48.8566, flag, &x, &y), 0);
        // Exact equality is meant: outside China the input must come back untouched, not merely
        // close to it.
        EXPECT_EQ(x, 2.3522);
        EXPECT_EQ(y, 48.8566);
    }
}

TEST(ConvertGpsTest, BadArgumentsFail) {
    double x = 5, y = 6;
    EXPECT_NE(MAP_ConvertGps(3, 116.4, 39.9, 1, &x, &y), 0);
    EXPECT_NE(MAP_ConvertGps(-1, 116.4, 39.9, 1, &x, &y), 0);
    EXPECT_NE(MAP_ConvertGps(0, NAN, 39.9, 1, &x, &y), 0);
    EXPECT_NE(MAP_ConvertGps(1, 116.4, INFINITY, 0, &x, &y), 0);
    EXPECT_NE(MAP_ConvertGps(0, 116.4, 39.9, 1, nullptr, &y), 0);
    // A refused call leaves its outputs alone. That includes the call with no place for x, which
    // must not write y either.
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST(ConvertGpsTest, MapServerAddressNeedsAText) {
    EXPECT_EQ(MAP_SetMapIPPort(u"127.0.0.1", 6603), 0);
    EXPECT_NE(MAP_SetMapIPPort(nullptr, 6603), 0);
}

}  // namespace

TEST(LifeCycleTest, StartLanguageSkinAndEndRepeat) {
    EXPECT_EQ(MAP_Initialize(), 0);
    EXPECT_EQ(MAP_InitLangague(u"chinese"), 0);
    // A missing language is refused with 1, and the calls after it still succeed.
    EXPECT_EQ(MAP_InitLangague(nullptr), 1);
    // After login: language, start again, skin.
    EXPECT_EQ(MAP_InitLangague(u"english"), 0);
    EXPECT_EQ(MAP_Initialize(), 0);
    EXPECT_EQ(MAP_LoadSkin(0), 0);
    EXPECT_EQ(MAP_UnInitialize(), 0);
    // Ending twice is no error, just as starting twice is none.
    EXPECT_EQ(MAP_UnInitialize(), 0);
}
