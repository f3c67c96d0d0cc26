/*
 * Draws a street-like map tile for a request path and returns it as a PNG. The path is parsed and
 * checked first, then the blocks are filled, the roads are painted over them, and the pixels go to
 * the encoder. Everything drawn follows from the numbers in the path, so the same path gives the
 * same pixels and nothing is kept between calls.
 */
#include "MapTiles.h"

#include <cstdint>
#include <vector>

#include "PngWriter.h"

namespace platsim {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Reads decimal digits from pos, requires the end character right after them and leaves pos behind
// it, so calls can be chained. After a failure pos may have moved, so the caller has to give up on
// the text.
bool ParseNumber(const std::string& text, size_t& pos, char end, uint32_t& value) {
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Nine digits at most: 999999999 still fits 32 bits, so the value cannot wrap.
        if (pos - start >= 9) return false;
        value = value * 10 + static_cast<uint32_t>(text[pos] - '0');
        ++pos;
    }
    if (pos == start || pos >= text.size() || text[pos] != end) return false;
    ++pos;
    return true;
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    // Unsigned products wrap by design. The shifts below bring high bits down, because callers use
    // remainders and low bits.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

Rgb Tint(Rgb c, int nType) {
    switch (nType) {
        case 0:
            return c;
        case 1:
            return {uint8_t(c.r * 0.92), c.g, uint8_t(c.b * 0.90)};  // greener
        case 3:
            return {uint8_t(c.r * 0.93), uint8_t(c.g * 0.96), c.b};  // bluer
        // The type in the path has no range check, so type 2 and every number without a case of
        // its own end up here.
        default:
            return {c.r, uint8_t(c.g * 0.94), uint8_t(c.b * 0.94)};  // warmer
    }
}

class Tile {
public:
    explicit Tile(Rgb fill) : m_pixels(kMapTileSize * kMapTileSize, fill) {}
    void Set(int x, int y, Rgb c) {
        // Drops points outside the tile, so shapes may overlap its edges: the road at 0 starts at
        // -4.
        if (x >= 0 && y >= 0 && x < kMapTileSize && y < kMapTileSize) m_pixels[y * kMapTileSize + x] = c;
    }
    void Rect(int x0, int y0, int x1, int y1, Rgb c) {
        // The end coordinates are exclusive.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    std::vector<uint8_t> Rgba() const {
        std::vector<uint8_t> out;
        out.reserve(m_pixels.size() * 4);
        for (const Rgb& p : m_pixels) out.insert(out.end(), {p.r, p.g, p.b, 255});
        return out;
    }

private:
    std::vector<Rgb> m_pixels;
};

}  // namespace

std::optional<std::string> MapTilePng(const std::string& path) {
    if (path.rfind(kTilesPrefix, 0) != 0) return std::nullopt;
    size_t pos = std::string(kTilesPrefix).size();
    uint32_t type = 0, z = 0, x = 0, y = 0;
    // For "/tiles/0/3/5/2.png" this gives type 0, zoom 3, x 5 and y 2. The last comparison runs to
    // the end of the path, so nothing may follow "png".
    if (!ParseNumber(path, pos, '/', type) || !ParseNumber(path, pos, '/', z) || !ParseNumber(path, pos, '/', x) ||
        !ParseNumber(path, pos, '.', y) || path.compare(pos, std::string::npos, "png") != 0) {
        return std::nullopt;
    }
    // The zoom test comes first and keeps the shifts in range. Zoom 3 has 8 columns and rows,
    // numbered 0 to 7.
    if (z > kMaxTileZoom || x >= (1u << z) || y >= (1u << z)) return std::nullopt;
    const int nType = static_cast<int>(type);

    // Blocks of 64 world pixels between roads; every fourth road a major one. Roads run through the world's
    // pixel grid, so neighbouring tiles join.
    constexpr int kBlock = 64;
    const Rgb land = Tint({0xF2, 0xEF, 0xE9}, nType);
    const Rgb park = Tint({0xC8, 0xE6, 0xB4}, nType);
    const Rgb water = Tint({0xAA, 0xD3, 0xDF}, nType);
    const Rgb building = Tint({0xE2, 0xDA, 0xCE}, nType);
    const Rgb minor = {0xFF, 0xFF, 0xFF};
    const Rgb major = Tint({0xF9, 0xD6, 0x8A}, nType);
    const Rgb casing = Tint({0xC9, 0xB8, 0x9A}, nType);
    Tile tile(land);
    const uint32_t baseX = x * kMapTileSize, baseY = y * kMapTileSize;
    for (int by = 0; by < kMapTileSize / kBlock; ++by) {
        for (int bx = 0; bx < kMapTileSize / kBlock; ++bx) {
            // Hashes the block's place in the world, not in the tile: tile x 5 covers block
            // columns 20 to 23.
            const uint32_t h = Hash((baseX / kBlock) + bx, (baseY / kBlock) + by, z);
            const int x0 = bx * kBlock, y0 = by * kBlock;
            // Water is tested first, so a hash divisible by both 11 and 7 becomes water.
            if (h % 11 == 0) {
                tile.Rect(x0, y0, x0 + kBlock, y0 + kBlock, water);
            } else if (h % 7 == 0) {
                tile.Rect(x0, y0, x0 + kBlock, y0 + kBlock, park);
            } else {
                // A few buildings per block.
                for (int i = 0; i < 4; ++i) {
                    const uint32_t hb = Hash(h, i, 7);
                    // Sides are 10 to 23 pixels. The furthest edge is 6 + 28 + 3 + 23 = 60, which
                    // keeps buildings inside their block of 64.
                    const int w = 10 + hb % 14, hgt = 10 + (hb >> 8) % 14;
                    const int px = x0 + 6 + (i % 2) * 28 + (hb >> 16) % 4, py = y0 + 6 + (i / 2) * 28 + (hb >> 20) % 4;
                    tile.Rect(px, py, px + w, py + hgt, building);
                }
            }
        }
    }
    // Roads come after the blocks because they cover the block edges.
    for (int i = 0; i < kMapTileSize / kBlock; ++i) {
        const int at = i * kBlock;
        const bool bMajorColumn = ((baseX / kBlock) + i) % 4 == 0;
        const bool bMajorRow = ((baseY / kBlock) + i) % 4 == 0;
        if (bMajorColumn) {
            // The casing is 9 pixels wide and the road on it 7, which leaves a border of one pixel
            // on each side.
            tile.Rect(at - 4, 0, at + 5, kMapTileSize, casing);
            tile.Rect(at - 3, 0, at + 4, kMapTileSize, major);
        } else {
            tile.Rect(at - 2, 0, at + 2, kMapTileSize, minor);
        }
        if (bMajorRow) {
            tile.Rect(0, at - 4, kMapTileSize, at + 5, casing);
            tile.Rect(0, at - 3, kMapTileSize, at + 4, major);
        } else {
            tile.Rect(0, at - 2, kMapTileSize, at + 2, minor);
        }
    }
    return EncodePng(kMapTileSize, kMapTileSize, tile.Rgba());
}

}  // namespace platsim
