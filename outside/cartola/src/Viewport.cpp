/*
 * Converts between longitude and latitude, world pixels and screen pixels for one map view. The
 * view is held as a centre in world pixels of its current zoom, so centre and zoom must change
 * together. Screen positions, the tile list and the tile rectangles all count from the top-left
 * corner derived from that centre.
 */
#include "Viewport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cartola {

namespace {

double WorldSize(int nZoom) {
    return kTileSize * std::ldexp(1.0, nZoom);
}

}  // namespace

QPointF WorldPixel(LonLat p, int nZoom) {
    const double size = WorldSize(nZoom);
    // The clamp keeps the latitude off the poles, where the tangent grows without bound. Longitude
    // 0, latitude 0 at zoom 3 gives (1024, 1024).
    const double lat = std::clamp(p.lat, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    const double x = (p.lon + 180) / 360 * size;
    const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / std::numbers::pi) / 2 * size;
    return {x, y};
}

LonLat FromWorldPixel(QPointF world, int nZoom) {
    const double size = WorldSize(nZoom);
    double lon = world.x() / size * 360 - 180;
    // Brings a longitude from a neighbouring copy of the world back: 190 gives 730, remainder 10,
    // so -170.
    lon = std::fmod(lon + 540, 360) - 180;
    const double n = std::numbers::pi * (1 - 2 * world.y() / size);
    const double lat = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
    return {lon, lat};
}

double MetresPerPixel(double dLatitude, int nZoom) {
    constexpr double kEarthCircumference = 40075016.686;
    return kEarthCircumference * std::cos(dLatitude * std::numbers::pi / 180) / WorldSize(nZoom);
}

int WrapTileX(int nX, int nZoom) {
    const int n = 1 << nZoom;
    // A negative number has a negative remainder, hence the added n: at zoom 3, -1 gives 7 and 8
    // gives 0.
    return ((nX % n) + n) % n;
}

CViewport::CViewport(LonLat centre, int nZoom, QSize size)
    : m_nZoom(std::clamp(nZoom, kMinZoom, kMaxZoom)), m_size(size) {
    // Set in the body because m_centre is declared before m_nZoom and would be initialised before
    // the zoom it needs.
    m_centre = WorldPixel(centre, m_nZoom);
}

void CViewport::SetCentre(LonLat centre, int nZoom) {
    m_nZoom = std::clamp(nZoom, kMinZoom, kMaxZoom);
    m_centre = WorldPixel(centre, m_nZoom);
}

QPointF CViewport::TopLeftWorld() const {
    return m_centre - QPointF(m_size.width() / 2.0, m_size.height() / 2.0);
}

QPointF CViewport::ToScreen(LonLat p) const {
    QPointF world = WorldPixel(p, m_nZoom);
    // Of the copies of the world side by side, the one nearest the centre.
    const double size = WorldSize(m_nZoom);
    // At zoom 3 the world is 2048 pixels wide: with the centre at 2040, a point at 10 moves to
    // 2058.
    world.rx() += std::round((m_centre.x() - world.x()) / size) * size;
    return WorldToScreen(world);
}

QPointF CViewport::ToScreenFromZoom0(QPointF world0) const {
    const double size = WorldSize(m_nZoom);
    QPointF world = world0 * std::ldexp(1.0, m_nZoom);
    world.rx() += std::round((m_centre.x() - world.x()) / size) * size;
    return WorldToScreen(world);
}

LonLat CViewport::ToGeo(QPointF screen) const {
    return FromWorldPixel(screen + TopLeftWorld(), m_nZoom);
}

void CViewport::PanBy(QPointF delta) {
    m_centre -= delta;
    const double size = WorldSize(m_nZoom);
    m_centre.setY(std::clamp(m_centre.y(), 0.0, size));
    // Dragging past one edge comes in at the other: -10 at zoom 3 becomes 2038.
    m_centre.setX(std::fmod(std::fmod(m_centre.x(), size) + size, size));
}

bool CViewport::ZoomAbout(QPointF anchor, int nDelta) {
    const int nZoom = m_nZoom + nDelta;
    if (nZoom < kMinZoom || nZoom > kMaxZoom || nDelta == 0) return false;
    // The anchor's world pixel scales with the level; the centre keeps its screen offset from it.
    const QPointF anchorWorld = anchor + TopLeftWorld();
    const double scale = std::ldexp(1.0, nDelta);
    const QPointF offset = m_centre - anchorWorld;
    // With the centre at 1000 and the anchor at 1100, one level in gives 2200 - 100 = 2100, so the
    // anchor stays 100 pixels right of the centre.
    m_centre = anchorWorld * scale + offset;
    m_nZoom = nZoom;
    return true;
}

bool CViewport::Shows(LonLat p, double dMargin) const {
    const QPointF s = ToScreen(p);
    return s.x() >= dMargin && s.y() >= dMargin && s.x() <= m_size.width() - dMargin &&
           s.y() <= m_size.height() - dMargin;
}

std::vector<TileKey> CViewport::VisibleTiles() const {
    const QPointF topLeft = TopLeftWorld();
    const int x0 = static_cast<int>(std::floor(topLeft.x() / kTileSize));
    const int y0 = static_cast<int>(std::floor(topLeft.y() / kTileSize));
    // The - 1 keeps out a tile that only starts where the view ends: 512 pixels from 256 on cover
    // columns 1 and 2, not 3.
    const int x1 = static_cast<int>(std::floor((topLeft.x() + m_size.width() - 1) / kTileSize));
    const int y1 = static_cast<int>(std::floor((topLeft.y() + m_size.height() - 1) / kTileSize));
    const int rows = 1 << m_nZoom;
    std::vector<TileKey> tiles;
    for (int y = std::max(y0, 0); y <= std::min(y1, rows - 1); ++y) {
        for (int x = x0; x <= x1; ++x) tiles.push_back({m_nZoom, x, y});
    }
    const QPointF mid = m_centre / kTileSize;
    std::sort(tiles.begin(), tiles.end(), [mid](const TileKey& a, const TileKey& b) {
        auto d = [mid](const TileKey& t) { return std::hypot(t.x + 0.5 - mid.x(), t.y + 0.5 - mid.y()); };
        return d(a) < d(b);
    });
    return tiles;
}

QRectF CViewport::TileRect(int nX, int nY) const {
    return {WorldToScreen(QPointF(nX * kTileSize, nY * kTileSize)), QSizeF(kTileSize, kTileSize)};
}

}  // namespace cartola
