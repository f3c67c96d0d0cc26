#pragma once

// Web Mercator arithmetic of one view: 256-pixel tiles, integer zoom levels 3-18, a centre and a size in
// pixels. Plain values; the window keeps one and tests use it directly.

#include <cstdint>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSize>

#include "GpsDatum.h"

namespace cartola {

constexpr int kTileSize = 256;
constexpr int kMinZoom = 3;
constexpr int kMaxZoom = 18;
constexpr double kMaxLatitude = 85.05112878;

struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;
    bool operator==(const TileKey&) const = default;
    uint64_t Packed() const { return (uint64_t(z) << 56) | (uint64_t(uint32_t(x)) << 28) | uint64_t(uint32_t(y)); }
};

// World pixel of a position at a zoom level (x to the east, y to the south, 256 * 2^z pixels around).
QPointF WorldPixel(LonLat p, int nZoom);
LonLat FromWorldPixel(QPointF world, int nZoom);
// Ground metres per pixel at the latitude.
double MetresPerPixel(double dLatitude, int nZoom);

class CViewport {
public:
    CViewport(LonLat centre, int nZoom, QSize size);

    LonLat Centre() const { return FromWorldPixel(m_centre, m_nZoom); }
    int Zoom() const { return m_nZoom; }
    QSize Size() const { return m_size; }
    void SetSize(QSize size) { m_size = size; }
    void SetCentre(LonLat centre, int nZoom);

    QPointF ToScreen(LonLat p) const;
    // The same for a point given in world pixels at zoom 0 (WorldPixel(p, 0)): the same pixels, since a zoom
    // only scales by a power of two, without the projection's trigonometry (a paint of a large fleet).
    QPointF ToScreenFromZoom0(QPointF world0) const;
    LonLat ToGeo(QPointF screen) const;
    // Screen position of a world pixel at the view's zoom.
    QPointF WorldToScreen(QPointF world) const { return world - TopLeftWorld(); }
    QPointF TopLeftWorld() const;

    // Moves the view by a screen distance (drag): the map follows the pointer.
    void PanBy(QPointF delta);
    // Changes the zoom level keeping the position under the anchor (the cursor) where it is. False when the
    // level would leave 3-18.
    bool ZoomAbout(QPointF anchor, int nDelta);
    // True when the position lies inside the view shrunk by the margin.
    bool Shows(LonLat p, double dMargin = 0) const;

    // Tiles covering the view, the centre ones first; x wraps around the world, rows outside it are left out.
    std::vector<TileKey> VisibleTiles() const;
    // Screen rectangle of a tile at the view's zoom (x as listed, before wrapping).
    QRectF TileRect(int nX, int nY) const;

private:
    QPointF m_centre;  // world pixel at m_nZoom
    int m_nZoom;
    QSize m_size;
};

// The tile's number with x wrapped into the world (the same tile drawn again east or west).
int WrapTileX(int nX, int nZoom);

}  // namespace cartola
