/*
 * Tests whether a point lies closer than a given width to a line of points, measured on the
 * Gauss-Krüger plane.
 */
#include "model/GeoLine.h"

using namespace model;

void CGeoLine::SetPoints(const std::vector<GeoPoint>& points) {
    m_vertices.clear();
    m_vertices.reserve(points.size());
    for (const GeoPoint& p : points) m_vertices.push_back(GaussKrugerProject(p, kEllipsoidWgs84));
}

bool CGeoLine::Contains(const GeoPoint& point) const {
    if (m_vertices.size() < 2) return false;
    const PlanePoint p = GaussKrugerProject(point, kEllipsoidWgs84);
    for (size_t i = 0; i + 1 < m_vertices.size(); ++i) {
        const double d = PointSegmentDistance(m_vertices[i], m_vertices[i + 1], p);
        // A negative distance is no hit, and neither is one exactly equal to the width.
        if (d >= 0 && d < m_width) return true;
    }
    return false;
}
