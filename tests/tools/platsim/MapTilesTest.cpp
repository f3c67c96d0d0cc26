// The web server's map tiles: a PNG per tile path, tinted per map type; malformed or out-of-world paths
// get nothing (404 over HTTP).
#include <gtest/gtest.h>

#include <string>

#include "MapTiles.h"

using namespace platsim;

namespace {

uint32_t BigEndian(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return v;
}

}  // namespace

TEST(MapTilesTest, TilePathsGivePngsOfTheTileSize) {
    for (const char* path : {"/tiles/0/0/0/0.png", "/tiles/3/12/3334/1781.png", "/tiles/1/20/1048575/0.png"}) {
        const auto png = MapTilePng(path);
        ASSERT_TRUE(png) << path;
        ASSERT_GT(png->size(), 24u);
        EXPECT_EQ(png->substr(1, 3), "PNG");
        EXPECT_EQ(BigEndian(*png, 16), 256u);  // IHDR width
        EXPECT_EQ(BigEndian(*png, 20), 256u);  // and height
    }
    // The map types look apart; the same tile is the same picture.
    EXPECT_NE(*MapTilePng("/tiles/0/12/3334/1781.png"), *MapTilePng("/tiles/3/12/3334/1781.png"));
    EXPECT_EQ(*MapTilePng("/tiles/0/12/3334/1781.png"), *MapTilePng("/tiles/0/12/3334/1781.png"));
}

TEST(MapTilesTest, OtherPathsAreNoTiles) {
    for (const char* path : {"/tiles/0/1/2/0.png", "/tiles/0/21/0/0.png", "/tiles/0/2/0/4.png", "/tiles/0/2/0/1.jpg",
                             "/tiles/0/2/0/1.png/", "/tiles/a/2/0/1.png", "/tiles/0/2/-1/1.png", "/tiles/0/2/0.png",
                             "/tiles//2/0/1.png", "/tiles/0/9999999999/0/1.png", "/download.html"}) {
        EXPECT_FALSE(MapTilePng(path)) << path;
    }
}
