/*
 * Draws the layers of the map view: tiles, a graticule where tiles are lacking, markers, tracks
 * and vehicles. PaintTiles returns the region it could not fill, in the form PaintGraticule takes
 * as its clip. Vehicle discs, track points and pins are rendered once by CGlyphCache and then
 * copied, so repainting a busy map costs mainly pixmap blits. PaintVehicles also uses the cache's
 * coverage rows to leave out glyphs hidden under later ones. Scene and view are only read here;
 * the glyph cache grows as new combinations appear.
 */
#include "MapPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "MapTexts.h"
#include "TileLoader.h"

namespace cartola {

namespace {

constexpr int kGlyphSize = 2 * kVehicleRadius + 2;
constexpr int kPinWidth = 22;
constexpr int kPinHeight = 30;
// Names are drawn while the view holds no more vehicles than this; beyond, only the selected one's.
constexpr int kMaxNamedVehicles = 1500;
// Serves two limits: above this many markers in the scene shapes lose antialiasing, and above this
// many labels in view only the selected one is written.
constexpr int kMaxMarkerLabels = 300;
const QColor kPaper(0xEE, 0xEB, 0xE4);
const QColor kGridLine(0x9A, 0xA8, 0xB8);

// Sector 0 points up and the numbers go clockwise in steps of 45 degrees. Screen y grows
// downwards, hence the minus: sector 2 with length 5 gives (5, 0), sector 4 gives (0, 5).
QPointF SectorVector(int nSector, double length) {
    const double angle = (nSector & 7) * std::numbers::pi / 4;
    return {std::sin(angle) * length, -std::cos(angle) * length};
}

// The icon type's symbol inside a vehicle disc, centred on the origin.
void DrawVehicleSymbol(QPainter& p, int nIcon) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (nIcon) {
        case 2:  // bus: a long box with windows
        case 5:
            p.drawRoundedRect(QRectF(-6, -4, 12, 8), 1.5, 1.5);
            break;
        case 3:  // truck: cab and box
        case 6:
            p.drawRect(QRectF(-6, -4, 8, 7));
            p.drawRect(QRectF(2.5, -1.5, 3.5, 4.5));
            break;
        case 4:  // van
            p.drawRoundedRect(QRectF(-5.5, -4, 11, 7), 3, 2);
            break;
        case 8:  // police car, ambulance, fire engine: a cross
        case 9:
        case 10:
            p.drawRect(QRectF(-1.5, -5, 3, 10));
            p.drawRect(QRectF(-5, -1.5, 10, 3));
            break;
        default:  // car and taxi
            p.drawRoundedRect(QRectF(-5, -3, 10, 6), 2.5, 2.5);
            break;
    }
}

QPixmap NewGlyph(int w, int h) {
    QPixmap pixmap(w, h);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn with
    // transparency around it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

// Unlisted values get the default colour, among them the 0 that PaintTracks passes for a current
// position whose kind is not 3.
QColor StateColour(int nStateIcon) {
    switch (nStateIcon) {
        case 1:
            return {0x8A, 0x8F, 0x96};  // offline
        case 2:
            return {0xF0, 0x9A, 0x1A};  // parked, ACC on
        case 3:
            return {0xE0, 0x30, 0x30};  // alarm
        case 8:
            return {0xC0, 0x10, 0x40};  // alarm marker
        case 9:
            return {0x3A, 0x7B, 0xD5};  // stopped, ACC on
        case 10:
            return {0x5A, 0x6A, 0x7A};  // stopped, ACC off
        case 11:
            return {0x8E, 0x44, 0xAD};  // input active
        default:
            return {0x2E, 0x9E, 0x44};  // online
    }
}

// Returns the cached glyph or draws it on first use. PaintVehicles keeps the addresses of several
// results while asking for more, so m_glyphs must be a container whose elements stay in place on
// insertion.
const QPixmap& CGlyphCache::Vehicle(int nIcon, int nStateIcon, int nSector, bool bSelected) {
    // The top bits tell the three glyph kinds apart; below them lie icon, state, sector and
    // selection. Icon 2, state 3, sector 1, selected gives 0x02030101 under the tag. Anything that
    // changes the drawing must be part of the key, or a wrong glyph would be reused.
    const uint64_t key = (1ull << 60) | (uint64_t(uint8_t(nIcon)) << 24) | (uint64_t(uint8_t(nStateIcon)) << 16) |
                         (uint64_t(nSector & 7) << 8) | (bSelected ? 1 : 0);
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    // The pixmap reaches kVehicleRadius + 5 from its centre. The selection ring reaches radius +
    // 2.5 plus half its pen of 3, so radius + 4, and the heading's tip radius + 3; both fit.
    QPixmap pixmap = NewGlyph(kGlyphSize + 8, kGlyphSize + 8);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(pixmap.width() / 2.0, pixmap.height() / 2.0);
    const QColor colour = StateColour(nStateIcon);
    if (bSelected) {
        p.setPen(QPen(QColor(0xFF, 0xD0, 0x00), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(0, 0), kVehicleRadius + 2.5, kVehicleRadius + 2.5);
    }
    // Heading: a wedge outside the disc.
    QPainterPath arrow;
    const QPointF tip = SectorVector(nSector, kVehicleRadius + 3);
    // Two sectors further is a right angle, so this vector spreads the base of the wedge to both
    // sides of the heading.
    const QPointF side = SectorVector(nSector + 2, 5);
    arrow.moveTo(tip);
    arrow.lineTo(SectorVector(nSector, kVehicleRadius - 4) + side);
    arrow.lineTo(SectorVector(nSector, kVehicleRadius - 4) - side);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(130));
    p.drawPath(arrow);
    // The disc is painted after the wedge and covers its base, leaving only the tip showing.
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(colour);
    // This state replaces the disc and the vehicle symbol with a triangle and an exclamation mark,
    // so nIcon does not show.
    if (nStateIcon == 8) {
        QPolygonF triangle{{0, -kVehicleRadius + 0.5},
                           {kVehicleRadius - 1.0, kVehicleRadius - 2.0},
                           {-kVehicleRadius + 1.0, kVehicleRadius - 2.0}};
        p.drawPolygon(triangle);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(0, -3), QPointF(0, 2.5));
        p.drawPoint(QPointF(0, 5.5));
    } else {
        p.drawEllipse(QPointF(0, 0), kVehicleRadius - 1.5, kVehicleRadius - 1.5);
        DrawVehicleSymbol(p, nIcon);
    }
    // The painter must let go of the pixmap before it is moved into the cache.
    p.end();
    return m_glyphs.emplace(key, std::move(pixmap)).first->second;
}

// Kinds 3 to 6 are larger discs with a letter; other kinds are small dots. The heading is drawn
// only on a highlighted dot without a letter, yet the sector is always in the key, so some entries
// hold equal images.
const QPixmap& CGlyphCache::TrackPoint(int nKind, int nSector, bool bHighlight) {
    const uint64_t key =
        (2ull << 60) | (uint64_t(uint8_t(nKind)) << 16) | (uint64_t(nSector & 7) << 8) | (bHighlight ? 1 : 0);
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    QPixmap pixmap = NewGlyph(22, 22);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(11, 11);
    QColor colour;
    QString letter;
    switch (nKind) {
        case 3:
            colour = QColor(0xE0, 0x30, 0x30), letter = QStringLiteral("!");
            break;
        case 4:
            colour = QColor(0x3A, 0x7B, 0xD5), letter = QStringLiteral("P");
            break;
        case 5:
            colour = QColor(0x2E, 0x9E, 0x44), letter = QStringLiteral("S");
            break;
        case 6:
            colour = QColor(0xC0, 0x30, 0x30), letter = QStringLiteral("E");
            break;
        default:
            colour = QColor(0x1F, 0x6F, 0xB2);
            break;
    }
    // With a letter the radius is 8.5 to hold the 11 pixel font; the highlight then shows only in
    // the outline.
    const double r = letter.isEmpty() ? (bHighlight ? 5.5 : 4) : 8.5;
    p.setPen(QPen(bHighlight ? QColor(0xFF, 0xD0, 0x00) : Qt::white, bHighlight ? 2.5 : 1.5));
    p.setBrush(colour);
    p.drawEllipse(QPointF(0, 0), r, r);
    if (!letter.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(-8, -8, 16, 16), Qt::AlignCenter, letter);
    } else if (bHighlight) {
        p.setPen(QPen(Qt::white, 1.5));
        // The line is 5 long, so it stays inside the highlighted dot's radius of 5.5.
        p.drawLine(QPointF(0, 0), SectorVector(nSector, 5));
    }
    p.end();
    return m_glyphs.emplace(key, std::move(pixmap)).first->second;
}

const QPixmap& CGlyphCache::Pin(int nCategory, QRgb colour, bool bSelected) {
    // The category takes 16 bits from bit 32, the colour 24 bits from bit 1 and the selection bit
    // 0. Alpha is masked off because QColor::fromRgb ignores it when the pin is filled.
    const uint64_t key =
        (3ull << 60) | (uint64_t(uint16_t(nCategory)) << 32) | (uint64_t(colour & 0xFFFFFF) << 1) | (bSelected ? 1 : 0);
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    QPixmap pixmap = NewGlyph(kPinWidth + 4, kPinHeight + 2);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pin;
    const double cx = pixmap.width() / 2.0;
    pin.addEllipse(QPointF(cx, kPinWidth / 2.0 + 1), kPinWidth / 2.0, kPinWidth / 2.0);
    QPainterPath point;
    point.moveTo(cx - 7, kPinWidth / 2.0 + 8);
    point.lineTo(cx, kPinHeight);
    point.lineTo(cx + 7, kPinWidth / 2.0 + 8);
    point.closeSubpath();
    // Uniting the circle and the tip gives one outline; drawn separately, the pen would leave a
    // line across the join.
    pin = pin.united(point);
    p.setPen(QPen(bSelected ? QColor(0xFF, 0xD0, 0x00) : Qt::white, bSelected ? 2.5 : 1.5));
    p.setBrush(QColor::fromRgb(colour));
    p.drawPath(pin);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // Categories above 0 are shown as a number, the others as a dot.
    p.drawText(QRectF(cx - 10, 2, 20, kPinWidth - 2), Qt::AlignCenter,
               nCategory > 0 ? QString::number(nCategory) : QStringLiteral("•"));
    p.end();
    return m_glyphs.emplace(key, std::move(pixmap)).first->second;
}

// Starts with the whole view as missing and takes away each tile that could be drawn, from its own
// image or an ancestor's. The return value is what still shows bare paper.
QRegion PaintTiles(QPainter& painter, const CViewport& view, const CTileLoader& tiles) {
    QRegion missing(QRect(QPoint(0, 0), view.Size()));
    painter.fillRect(QRect(QPoint(0, 0), view.Size()), kPaper);
    for (const TileKey& shown : view.VisibleTiles()) {
        // The column is wrapped for the look-up only. The place on the screen uses the unwrapped
        // one, so a tile repeated across the date line appears at each of its positions.
        const TileKey key{shown.z, WrapTileX(shown.x, shown.z), shown.y};
        const QRectF target = view.TileRect(shown.x, shown.y);
        if (const QImage* image = tiles.Tile(key)) {
            painter.drawImage(target, *image);
            missing -= target.toAlignedRect();
            continue;
        }
        QRectF source;
        // Until the right tile is there, the matching part of a coarser one is stretched over its
        // place: blurred, but no gap.
        if (const QImage* parent = tiles.Ancestor(key, &source)) {
            painter.drawImage(target, *parent, source);
            missing -= target.toAlignedRect();
        }
    }
    return missing;
}

// Picks the largest step whose lines lie at most 250 pixels apart. With a kTileSize of 256, zoom
// 10 has about 0.00137 degrees per pixel: 0.5 would be 364 pixels, so 0.2, at about 146, is
// chosen. At deep zooms, where no step fits, the finest is used.
double GraticuleStep(int nZoom) {
    static constexpr double kSteps[] = {30, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002, 0.001};
    const double degreesPerPixel = 360.0 / (kTileSize * std::ldexp(1.0, nZoom));
    for (double step : kSteps) {
        if (step / degreesPerPixel <= 250) return step;
    }
    return kSteps[std::size(kSteps) - 1];
}

QString GraticuleLabel(double dDegrees, bool bLongitude, double dStep) {
    // Just enough decimals to tell neighbouring lines apart: step 0.5 needs one, 0.05 two and
    // 0.005 three.
    const int decimals = dStep >= 1 ? 0 : dStep >= 0.1 ? 1 : dStep >= 0.01 ? 2 : 3;
    // Repeated addition of the step can leave a tiny remainder at zero; it is taken as 0 so the
    // equator and prime meridian carry no hemisphere.
    const double value = std::fabs(dDegrees) < 1e-9 ? 0 : dDegrees;
    QString hemisphere;
    if (value != 0) {
        hemisphere = bLongitude ? MapTr(value > 0 ? MapText::East : MapText::West)
                                : MapTr(value > 0 ? MapText::North : MapText::South);
    }
    const QString number = QString::number(std::fabs(value), 'f', decimals) + QChar(0x00B0);
    // English puts the hemisphere after the number ("114.5°E"), Chinese before it ("东经114.5°").
    return IsChineseMap() ? hemisphere + number : number + hemisphere;
}

void PaintGraticule(QPainter& painter, const CViewport& view, const QRegion& where) {
    if (where.isEmpty()) return;
    painter.save();
    // Limits lines and labels to the region without tiles. It is undone by the restore at the end,
    // so an early return after the save would leave the caller's painter clipped.
    painter.setClipRegion(where);
    const QSize size = view.Size();
    const double step = GraticuleStep(view.Zoom());
    const LonLat topLeft = view.ToGeo(QPointF(0, 0));
    const LonLat bottomRight = view.ToGeo(QPointF(size.width(), size.height()));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    // Meridians: walk in screen space so a view across the date line works too.
    double lon = std::floor(topLeft.lon / step) * step;
    // Starts at the multiple of the step at or left of the view's edge and stops once past the
    // right edge. The guard bounds the work should the edge not be reached within 400 lines.
    for (int guard = 0; guard < 400; ++guard, lon += step) {
        const double x = view.ToScreen({lon, view.Centre().lat}).x();
        if (x > size.width()) break;
        if (x < 0) continue;
        painter.setPen(QPen(kGridLine, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        painter.setPen(QColor(0x4A, 0x58, 0x68));
        // Brings a longitude past the date line back into -180 to 180 for the label: 190 becomes
        // -170 and is labelled as 170 west.
        const QString label = GraticuleLabel(std::remainder(lon, 360.0), true, step);
        painter.drawText(QPointF(x + 3, size.height() - 6), label);
    }
    // Runs from the multiple at or below the bottom edge to one step beyond the top; the checks
    // below drop lines outside the view or past the projection's latitude limit.
    for (double lat = std::floor(bottomRight.lat / step) * step; lat <= topLeft.lat + step; lat += step) {
        if (lat < -kMaxLatitude || lat > kMaxLatitude) continue;
        const double y = view.ToScreen({view.Centre().lon, lat}).y();
        if (y < 0 || y > size.height()) continue;
        painter.setPen(QPen(kGridLine, 1, Qt::DashLine));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        painter.setPen(QColor(0x4A, 0x58, 0x68));
        painter.drawText(QPointF(4, y - 4), GraticuleLabel(lat, false, step));
    }
    painter.restore();
}

namespace {

QPolygonF ScreenPolygon(const CViewport& view, const std::vector<LonLat>& points) {
    QPolygonF polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const LonLat& p : points) polygon << view.ToScreen(p);
    return polygon;
}

}  // namespace

// Draws the shapes first and collects the names, then writes the names in a second pass, so no
// shape covers a label.
void PaintMarkers(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs) {
    // A margin of 40 pixels around the view keeps pins and outlines whose anchor lies just outside
    // from vanishing at the edge.
    const QRectF bounds(QPointF(-40, -40), QSizeF(view.Size()) + QSizeF(80, 80));
    painter.save();
    // Smooth edges while few shapes are drawn; a crowded view draws them plain, at a fraction of the cost.
    painter.setRenderHint(QPainter::Antialiasing, scene.Markers().size() <= static_cast<size_t>(kMaxMarkerLabels));
    struct Label {
        // Points into the scene, so it holds only while the scene stays unchanged, as it does
        // during this call.
        const MapMarker* marker;
        QPointF at;
        bool bSelected;
    };
    std::vector<Label> labels;
    for (const auto& [nKey, marker] : scene.Markers()) {
        if (marker.points.empty() || marker.type == MarkerType::None) continue;
        const bool bSelected = scene.SelectedMarker() == nKey;
        QColor fill = marker.colour;
        fill.setAlpha(60);
        QPen pen(marker.colour, bSelected ? 3.5 : 2);
        switch (marker.type) {
            case MarkerType::Point: {
                const QPointF at = view.ToScreen(marker.points.front());
                // The break leaves the switch, not the loop, so the name check after it still runs
                // for a shape that was not drawn.
                if (!bounds.contains(at)) break;
                const QPixmap& pin = glyphs.Pin(marker.nCategory, marker.colour.rgb(), bSelected);
                // The pixmap is placed with the middle of its bottom edge at the position, so the
                // pin stands on it.
                painter.drawPixmap(QPointF(at.x() - pin.width() / 2.0, at.y() - pin.height()), pin);
                break;
            }
            case MarkerType::Rectangle: {
                if (marker.points.size() < 2) break;
                const QRectF rect =
                    QRectF(view.ToScreen(marker.points[0]), view.ToScreen(marker.points[1])).normalized();
                if (!rect.intersects(bounds)) break;
                painter.setPen(pen);
                painter.setBrush(fill);
                painter.drawRect(rect);
                break;
            }
            case MarkerType::Polygon: {
                const QPolygonF polygon = ScreenPolygon(view, marker.points);
                if (!polygon.boundingRect().intersects(bounds)) break;
                painter.setPen(pen);
                painter.setBrush(fill);
                painter.drawPolygon(polygon);
                break;
            }
            case MarkerType::Line: {
                const QPolygonF line = ScreenPolygon(view, marker.points);
                // A level or upright line has a bounding box without height or width, which QRectF
                // never counts as intersecting. Widening it by 4 also allows for the pen.
                if (!line.boundingRect().adjusted(-4, -4, 4, 4).intersects(bounds)) break;
                painter.setPen(QPen(marker.colour, bSelected ? 5 : 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(line);
                break;
            }
            case MarkerType::Circle: {
                const LonLat centre = marker.points.front();
                const QPointF at = view.ToScreen(centre);
                // The radius is converted at the centre's latitude: 500 m at 2 m per pixel gives
                // 250 pixels. A radius of 0 makes the rectangle below empty, so it does not
                // intersect and nothing is drawn.
                const double r = marker.dRadiusMetres / MetresPerPixel(centre.lat, view.Zoom());
                if (!QRectF(at - QPointF(r, r), QSizeF(2 * r, 2 * r)).intersects(bounds)) break;
                painter.setPen(pen);
                painter.setBrush(fill);
                painter.drawEllipse(at, r, r);
                break;
            }
            case MarkerType::None:
                break;
        }
        if (!marker.name.isEmpty()) {
            const QPointF at = view.ToScreen(marker.points.front());
            // Judged by the first point alone: an area still partly in view loses its name when
            // that point leaves the bounds.
            if (bounds.contains(at)) labels.push_back({&marker, at, bSelected});
        }
    }
    // Area and line names at their first point, a point's under its pin; a crowded view shows only the
    // selected one's, as text costs far more than the shapes.
    for (const Label& label : labels) {
        // The limit counts labels in view, not markers in the scene, so zooming in brings the
        // names back.
        if (labels.size() > static_cast<size_t>(kMaxMarkerLabels) && !label.bSelected) continue;
        const MapMarker& marker = *label.marker;
        if (marker.type == MarkerType::Point) {
            painter.setPen(QColor(0x30, 0x30, 0x30));
            painter.drawText(QRectF(label.at.x() - 80, label.at.y() + 2, 160, 16), Qt::AlignHCenter | Qt::AlignTop,
                             marker.name);
        } else {
            painter.setPen(marker.colour.darker(150));
            painter.drawText(label.at + QPointF(6, -6), marker.name);
        }
    }
    painter.restore();
}

// Each track's line is drawn first and its markers after, so the markers lie on top of their own
// line.
void PaintTracks(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs) {
    const QRectF bounds(QPointF(-20, -20), QSizeF(view.Size()) + QSizeF(40, 40));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [nId, track] : scene.Tracks()) {
        if (track.nDrawn >= 2) {
            QPolygonF line;
            line.reserve(static_cast<int>(track.nDrawn));
            // Indexes points up to nDrawn, so nDrawn must not exceed points.size(). Code that
            // shortens points has to lower nDrawn too.
            for (size_t i = 0; i < track.nDrawn; ++i) line << view.ToScreen(track.points[i]);
            painter.setPen(QPen(track.colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolyline(line);
        }
        for (const auto& [nIndex, marker] : track.markers) {
            if (!marker.bPlaced) continue;
            const QPointF at = view.ToScreen(marker.pos);
            if (!bounds.contains(at)) continue;
            // The current position is drawn as a selected vehicle, in the alarm colour for kind 3;
            // all other markers are track points.
            const QPixmap& glyph = nIndex == kCurrentPositionIndex
                                       ? glyphs.Vehicle(marker.nIcon, marker.nKind == 3 ? 3 : 0, marker.nSector, true)
                                       : glyphs.TrackPoint(marker.nKind, marker.nSector, marker.bHighlight);
            painter.drawPixmap(at - QPointF(glyph.width() / 2.0, glyph.height() / 2.0), glyph);
            // An empty name suppresses the text altogether; with a name present, the time is
            // written in its place if there is one.
            if (marker.bHighlight && !marker.name.isEmpty() && nIndex != kCurrentPositionIndex) {
                painter.setPen(QColor(0x20, 0x20, 0x20));
                painter.drawText(at + QPointF(9, -6), marker.time.isEmpty() ? marker.name : marker.time);
            }
        }
    }
    painter.restore();
}

// Describes each pixel row of a glyph by two half-open ranges: from the first to the last pixel
// that is not clear, and the longest fully opaque run. Alphas 0, 128, 255, 255, 0, 255 give 1 to 6
// and 2 to 4. The result is stored under the pixmap's cacheKey, so each glyph image is scanned
// once.
const std::vector<CGlyphCache::CoverRow>& CGlyphCache::Cover(const QPixmap& glyph) {
    auto it = m_covers.find(glyph.cacheKey());
    if (it != m_covers.end()) return it->second;
    const QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<CoverRow> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        CoverRow& row = rows[static_cast<size_t>(y)];
        // Begins at the far right so that the first visible pixel lowers it through std::min.
        row.nFrom = image.width();
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha != 0) {
                row.nFrom = std::min(row.nFrom, x);
                row.nTo = x + 1;
            }
            run = alpha == 255 ? run + 1 : 0;
            // Only a strictly longer run replaces the stored one, so the leftmost of equal runs
            // stays.
            if (run > row.nOpaqueTo - row.nOpaqueFrom) {
                row.nOpaqueFrom = x + 1 - run;
                row.nOpaqueTo = x + 1;
            }
        }
        // A wholly clear row becomes the empty range 0 to 0, for which CullHiddenGlyphs gets
        // length 0.
        if (row.nTo == 0) row.nFrom = 0;
    }
    return m_covers.emplace(glyph.cacheKey(), std::move(rows)).first->second;
}

namespace {

// One vehicle ready to be drawn. The pointers refer to the scene and the glyph cache and are used
// within a single PaintVehicles call.
struct PlacedGlyph {
    const MapVehicle* vehicle;
    QPointF at;  // the vehicle's place on the screen
    // Whole pixels, so the coverage rows match exactly the pixels the blit will touch.
    QPoint topLeft;
    const QPixmap* pixmap;
    bool bName;
};

// Whether glyphs may be left out where later ones hide them: the painter puts pixels one to one on its device
// and an opaque pixel replaces what lies under it.
bool CanCull(const QPainter& painter) {
    // Scaling, a transform, opacity or another composition mode would each break the match between
    // coverage rows and device pixels, so culling is then skipped and all glyphs are drawn.
    const QPaintDevice* device = painter.device();
    return device != nullptr && device->devicePixelRatio() == 1.0 && painter.transform().isIdentity() &&
           painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// From the top glyph down: a glyph none of whose pixels shows past the opaque pixels above it is left out
// (its flag cleared). Pixels off the device never show. Glyphs with a name are always drawn.
void CullHiddenGlyphs(const QPaintDevice& device, const std::vector<PlacedGlyph>& glyphs, CGlyphCache& cache,
                      std::vector<char>& drawn) {
    const int width = device.width();
    const int height = device.height();
    if (width <= 0 || height <= 0) return;
    // One byte per device pixel, 0 while no opaque pixel of a glyph further up covers it.
    std::vector<uint8_t> covered(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The part of [from, to) of a glyph's row that lies on the device, as a pointer into covered and a length.
    const auto span = [&](const PlacedGlyph& g, int y, int from, int to) -> std::pair<uint8_t*, int> {
        // Clips columns only; y must already be on the device, which the y0 and y1 limits of the
        // callers ensure.
        const int left = std::max(0, g.topLeft.x() + from);
        const int right = std::min(width, g.topLeft.x() + to);
        if (right <= left) return {nullptr, 0};
        return {&covered[static_cast<size_t>(g.topLeft.y() + y) * static_cast<size_t>(width) + left], right - left};
    };
    // The test comes before the decrement, so the unsigned index runs from the last glyph to 0
    // without wrapping.
    for (size_t i = glyphs.size(); i-- > 0;) {
        const PlacedGlyph& g = glyphs[i];
        // Its rows would not match device pixels, so it stays drawn and hides nothing.
        if (g.pixmap->devicePixelRatio() != 1.0) continue;
        const std::vector<CGlyphCache::CoverRow>& rows = cache.Cover(*g.pixmap);
        // Skips rows above and below the device: a glyph at y = -5 starts with its row 5.
        const int y0 = std::max(0, -g.topLeft.y());
        const int y1 = std::min(static_cast<int>(rows.size()), height - g.topLeft.y());
        // A clear pixel between a row's first and last one counts as one to cover: a glyph may be drawn that
        // need not be, never the other way round.
        bool shows = g.bName;
        for (int y = y0; y < y1 && !shows; ++y) {
            const auto [at, length] = span(g, y, rows[static_cast<size_t>(y)].nFrom, rows[static_cast<size_t>(y)].nTo);
            // Looks for a 0 byte, that is, a pixel not yet covered; one is enough to keep the
            // glyph.
            shows = length > 0 && std::memchr(at, 0, static_cast<size_t>(length)) != nullptr;
        }
        if (!shows) {
            drawn[i] = 0;
            // A hidden glyph adds nothing to the coverage, as its pixels are covered already.
            continue;
        }
        for (int y = y0; y < y1; ++y) {
            const CGlyphCache::CoverRow& row = rows[static_cast<size_t>(y)];
            // Only the longest opaque run is marked. Coverage may thus be understated, which costs
            // an extra blit but never hides something visible.
            const auto [at, length] = span(g, y, row.nOpaqueFrom, row.nOpaqueTo);
            if (length > 0) std::memset(at, 1, static_cast<size_t>(length));
        }
    }
}

}  // namespace

// Works in steps: collect the placed vehicles in view, fix glyph and pixel position for each, cull
// hidden ones, then draw in order. Returns the number of vehicles in view, including culled ones;
// pnBlitted, if given, receives how many glyphs were really drawn.
int PaintVehicles(QPainter& painter, const CViewport& view, const CMapScene& scene, CGlyphCache& glyphs,
                  int* pnBlitted) {
    const QRectF bounds(QPointF(-kGlyphSize, -kGlyphSize),
                        QSizeF(view.Size()) + QSizeF(2 * kGlyphSize, 2 * kGlyphSize));
    std::vector<std::pair<const MapVehicle*, QPointF>> shown;
    shown.reserve(scene.Vehicles().size());
    const MapVehicle* selected = nullptr;
    QPointF selectedAt;
    scene.Vehicles().ForEach([&](const MapVehicle& vehicle) {
        if (!vehicle.bPlaced) return;
        const QPointF at = view.ToScreenFromZoom0(vehicle.world);
        if (!bounds.contains(at)) return;
        // Held back here and placed last, so the selected vehicle lies above all others and
        // culling cannot hide it behind them.
        if (vehicle.key == scene.SelectedVehicle()) {
            selected = &vehicle;
            selectedAt = at;
            return;
        }
        shown.emplace_back(&vehicle, at);
    });
    const bool bNames = shown.size() <= static_cast<size_t>(kMaxNamedVehicles);
    std::vector<PlacedGlyph> placed;
    placed.reserve(shown.size() + 1);
    const auto place = [&](const MapVehicle& v, QPointF at, bool bSelected, bool bName) {
        const QPixmap& glyph = glyphs.Vehicle(v.nIcon, v.nStateIcon, v.nSector, bSelected);
        const QPoint topLeft(static_cast<int>(std::round(at.x() - glyph.width() / 2.0)),
                             static_cast<int>(std::round(at.y() - glyph.height() / 2.0)));
        // A vehicle without a name gets bName false, so it stays open to culling even when names
        // are shown.
        placed.push_back({&v, at, topLeft, &glyph, bName && !v.name.isEmpty()});
    };
    for (const auto& [vehicle, at] : shown) place(*vehicle, at, false, bNames);
    if (selected) place(*selected, selectedAt, true, true);
    // Every glyph counts as drawn at first; culling only clears flags, so skipping it changes the
    // cost but not the picture.
    std::vector<char> drawn(placed.size(), 1);
    if (CanCull(painter)) CullHiddenGlyphs(*painter.device(), placed, glyphs, drawn);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    int blitted = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!drawn[i]) continue;
        const PlacedGlyph& g = placed[i];
        painter.drawPixmap(QPointF(g.topLeft), *g.pixmap);
        ++blitted;
        if (!g.bName) continue;
        const QRectF box(g.at.x() - 70, g.at.y() + kVehicleRadius + 2, 140, 14);
        painter.setPen(Qt::white);
        // The white copy, shifted by one pixel, sets the dark text off from the map behind it.
        painter.drawText(box.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, g.vehicle->name);
        painter.setPen(QColor(0x10, 0x20, 0x30));
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, g.vehicle->name);
    }
    if (pnBlitted != nullptr) *pnBlitted = blitted;
    return static_cast<int>(shown.size()) + (selected ? 1 : 0);
}

}  // namespace cartola
