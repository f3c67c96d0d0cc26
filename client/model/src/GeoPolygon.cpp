/*
 * Tests whether a point lies in a polygon by projecting to the plane and counting the edges
 * crossed on the side of larger x; an odd count is inside.
 */
#include "model/GeoPolygon.h"

#include <algorithm>

using namespace model;

void CGeoPolygon::SetPoints(const std::vector<GeoPoint>& points) {
    m_vertices.clear();
    m_vertices.reserve(points.size());
    for (const GeoPoint& p : points) m_vertices.push_back(GaussKrugerProject(p, kEllipsoidWgs84));
}

bool CGeoPolygon::Contains(const GeoPoint& point) const {
    if (m_vertices.empty()) return false;
    const PlanePoint p = GaussKrugerProject(point, kEllipsoidWgs84);
    size_t crossings = 0;
    const size_t n = m_vertices.size();
    for (size_t i = 0; i < n; ++i) {
        const PlanePoint& a = m_vertices[i];
        const PlanePoint& b = m_vertices[(i + 1) % n];
        // Such an edge cannot be crossed, and would divide by zero below.
        if (a.y == b.y) continue;
        const double low = std::min(a.y, b.y);
        const double high = std::max(a.y, b.y);
        // The upper end is excluded so that a shared corner counts once: for edges spanning 0 to 5
        // and 5 to 10, y = 5 meets only the second.
        if (p.y < low || p.y >= high) continue;
        const double x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
        if (x > p.x) ++crossings;
    }
    return (crossings % 2) == 1;
}
