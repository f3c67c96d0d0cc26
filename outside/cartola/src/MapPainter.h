#pragma once

// Drawing of one frame: tiles (a loaded ancestor stands in while a tile loads), the labelled graticule
// wherever a tile is missing, then markers, track layers and vehicles, culled to the view. Glyphs are drawn
// once and kept.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include <QPixmap>
#include <QRegion>

#include "MapScene.h"
#include "Viewport.h"

class QPainter;

namespace cartola {

class CTileLoader;

// Colour of a vehicle's state icon.
QColor StateColour(int nStateIcon);

class CGlyphCache {
public:
    // A vehicle: a disc in the state colour with the icon type's symbol and a heading arrow.
    const QPixmap& Vehicle(int nIcon, int nStateIcon, int nSector, bool bSelected);
    // A track marker: start, end, alarm, parking or a plain point.
    const QPixmap& TrackPoint(int nKind, int nSector, bool bHighlight);
    // A user point: a pin in the colour with the category's number.
    const QPixmap& Pin(int nCategory, QRgb colour, bool bSelected);
    size_t Count() const { return m_glyphs.size(); }
    // How a row of a glyph covers what lies under it: its pixels that are not clear lie in [nFrom, nTo), and
    // [nOpaqueFrom, nOpaqueTo) is its longest run of opaque ones (empty when it has none).
    struct CoverRow {
        int nFrom = 0, nTo = 0, nOpaqueFrom = 0, nOpaqueTo = 0;
    };
    // The rows of a glyph of this cache, top down.
    const std::vector<CoverRow>& Cover(const QPixmap& glyph);

private:
    std::map<uint64_t, QPixmap> m_glyphs;
    std::unordered_map<qint64, std::vector<CoverRow>> m_covers;  // by the glyph's cache key
};

// Half the size of a vehicle glyph: pointer hits within it count.
constexpr int kVehicleRadius = 11;

// Tiles; returns the region left without a tile (where the graticule goes).
QRegion PaintTiles(QPainter& painter, const CViewport& view, const CTileLoader& tiles);
void PaintGraticule(QPainter& painter, const CViewport& view, const QRegion& where);
void PaintMarkers(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs);
void PaintTracks(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs);
// Vehicles; returns how many were drawn (inside the view). A crowd of vehicles leaves out the glyphs that the
// opaque pixels of glyphs drawn later hide wholly (the picture is the same); *pnBlitted, when given, receives
// how many glyphs were put on the painter.
int PaintVehicles(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs,
                  int* pnBlitted = nullptr);

// The graticule's spacing in degrees at a zoom level (lines about 100 to 250 pixels apart).
double GraticuleStep(int nZoom);
// "114.50°E" style label of a meridian (bLongitude) or parallel.
QString GraticuleLabel(double dDegrees, bool bLongitude, double dStep);

}  // namespace cartola
