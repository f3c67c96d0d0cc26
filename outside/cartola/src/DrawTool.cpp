/*
 * Turns pointer events into one finished shape at a time. Begin selects the tool, Press and
 * Release collect points as that tool needs them, and Move keeps the preview's pointer current.
 * Points and dragged shapes end on a release, polygons and lines on DoubleClick. Finish packs the
 * points as texts and cancels the tool, so the next shape needs a new Begin.
 */
#include "DrawTool.h"

#include <cmath>
#include <numbers>

#include <QStringList>

namespace cartola {

namespace {

constexpr double kEarthRadiusMetres = 6371008.8;
// A press and release closer than this is a click, not a drag.
constexpr double kDragPixels = 4;
const QString kRed = QStringLiteral("FF0000");

enum Item { kPoint = 1, kRectangle = 2, kPolygon = 3, kAreaSearch = 4, kLine = 9, kCircle = 10 };

}  // namespace

double DistanceMetres(LonLat a, LonLat b) {
    const double rad = std::numbers::pi / 180;
    const double dLat = (b.lat - a.lat) * rad;
    const double dLon = (b.lon - a.lon) * rad;
    // Haversine formula: the longitudes enter through a squared sine, so 179 to -179 on the
    // equator measures as 2 degrees, not 358.
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift h just above 1 for opposite points, where asin would give NaN. One degree
    // of latitude comes out as about 111195 m.
    return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

QString DegreeList(const std::vector<double>& values) {
    QStringList texts;
    // QString::number writes a decimal point in any locale, so a comma in the result is only ever
    // a separator.
    for (double v : values) texts << QString::number(v, 'f', 6);
    return texts.join(u',');
}

bool CDrawTool::IsDrawingItem(int nItem) {
    return nItem == kPoint || nItem == kRectangle || nItem == kPolygon || nItem == kAreaSearch || nItem == kLine ||
           nItem == kCircle;
}

void CDrawTool::Begin(int nItem) {
    Cancel();
    if (IsDrawingItem(nItem)) m_nItem = nItem;
}

void CDrawTool::Cancel() {
    m_nItem = 0;
    m_points.clear();
    m_pointer.reset();
    m_bPressed = false;
}

void CDrawTool::Press(LonLat geo, QPointF screen) {
    if (!Active()) return;
    m_bPressed = true;
    m_pressAt = screen;
    m_pointer = geo;
    // Dragged shapes fix their first point at the press; polygons and lines gain a vertex at the
    // release instead.
    if (m_nItem == kRectangle || m_nItem == kAreaSearch || m_nItem == kCircle) m_points = {geo};
}

void CDrawTool::Move(LonLat geo) {
    if (Active()) m_pointer = geo;
}

std::optional<DrawResult> CDrawTool::Release(LonLat geo, QPointF screen) {
    if (!Active() || !m_bPressed) return std::nullopt;
    m_bPressed = false;
    m_pointer = geo;
    // Measured on the screen, so the zoom level does not matter: a shift of (2, 3) is about 3.6
    // pixels and a click, (3, 3) about 4.2 and a drag.
    const bool bDragged = std::hypot(screen.x() - m_pressAt.x(), screen.y() - m_pressAt.y()) >= kDragPixels;
    switch (m_nItem) {
        case kPoint:
            return Finish(1, {geo}, kRed);
        case kRectangle:
        case kAreaSearch:
            if (!bDragged || m_points.empty()) {
                // A mere click drops the first point but leaves the tool selected, ready for
                // another press.
                m_points.clear();
                return std::nullopt;
            }
            return Finish(m_nItem == kRectangle ? 2 : 4, {m_points.front(), geo}, kRed);
        case kCircle: {
            if (!bDragged || m_points.empty()) {
                m_points.clear();
                return std::nullopt;
            }
            const LonLat centre = m_points.front();
            const long radius = std::lround(DistanceMetres(centre, geo));
            if (radius < 1) return std::nullopt;
            return Finish(10, {centre}, QString::number(radius));
        }
        case kPolygon:
        case kLine:
            // A double-click's second press is no press: its release adds nothing, the first click placed the
            // last vertex.
            m_points.push_back(geo);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<DrawResult> CDrawTool::DoubleClick() {
    if (m_nItem == kPolygon && m_points.size() >= 3) return Finish(3, m_points, kRed);
    if (m_nItem == kLine && m_points.size() >= 2) return Finish(9, m_points, kRed);
    return std::nullopt;
}

DrawResult CDrawTool::Finish(int nKind, const std::vector<LonLat>& points, const QString& third) {
    std::vector<double> lons, lats;
    for (const LonLat& p : points) {
        lons.push_back(p.lon);
        lats.push_back(p.lat);
    }
    DrawResult result{nKind, DegreeList(lons), DegreeList(lats), third};
    // points can be m_points itself, passed by reference from DoubleClick, so the texts must be
    // built before Cancel clears it.
    Cancel();
    return result;
}

}  // namespace cartola
