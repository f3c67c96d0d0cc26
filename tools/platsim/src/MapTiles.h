#pragma once

// The map tiles of the platform's web server: "/tiles/<type>/<z>/<x>/<y>.png", street-like pictures made on
// request (blocks, parks, water, minor and major roads aligned across tiles), tinted per map type and
// labelled z/x/y.

#include <optional>
#include <string>

namespace platsim {

inline const char* const kTilesPrefix = "/tiles/";
constexpr int kMapTileSize = 256;
constexpr int kMaxTileZoom = 20;

// The PNG of a tile path, nothing when the path names no tile (malformed, zoom above 20, x or y outside the
// world).
std::optional<std::string> MapTilePng(const std::string& path);

}  // namespace platsim
