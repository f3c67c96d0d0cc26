/*
 * Tests whether a point lies within a radius in metres of a centre, by the haversine great-circle
 * distance.
 */
#include "model/GeoCircle.h"

#include <cmath>

using namespace model;

void CGeoCircle::SetCircle(double centreLon, double centreLat, double radiusM) {
    m_centreLon = centreLon;
    m_centreLat = centreLat;
    m_radius = radiusM;
}

double CGeoCircle::DistanceTo(const GeoPoint& point) const {
    const double rho = kGeoDegToRad;
    const double sLon = std::sin((point.lon - m_centreLon) * rho / 2.0);
    const double sLat = std::sin((point.lat - m_centreLat) * rho / 2.0);
    const double h = sLon * sLon * std::cos(m_centreLat * rho) * std::cos(point.lat * rho) + sLat * sLat;
    return 2.0 * std::asin(std::sqrt(h)) * kGeoEarthRadiusM + 0.5;
}

bool CGeoCircle::Contains(const GeoPoint& point) const {
    m_lastDistance = DistanceTo(point);
    // DistanceTo adds half a metre and the limit itself is outside: with radius 100, a computed
    // 99.5 m no longer counts.
    return m_lastDistance < m_radius;
}
