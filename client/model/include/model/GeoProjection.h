#pragma once

// Points of the area geometry and the Gauss-Krueger projection that turns geographic points into plane
// coordinates in metres, so that polygon and line tests work in a plane.

namespace model {

// Geographic point in degrees.
struct GeoPoint {
    double lon = 0;
    double lat = 0;
};

// Plane point: x northing and y easting in metres; y carries the zone number in the millions.
struct PlanePoint {
    double x = 0;
    double y = 0;
};

// Degrees to radians as the platform computes it: single-precision pi over 180.
constexpr double kGeoDegToRad = 0.017453293005625408;
// Earth radius of the circle test, metres.
constexpr double kGeoEarthRadiusM = 6378.137 * 1000;
// Length tolerance of the line test.
constexpr double kGeoLengthTolerance = 0.00001;

// Ellipsoid kinds: 1 Krassovsky 1940, 2 IAG-75, any other WGS-84 (0 is used).
constexpr int kEllipsoidWgs84 = 0;
constexpr int kEllipsoidKrassovsky = 1;
constexpr int kEllipsoidIag75 = 2;

// The 3-degree zone of a longitude: 1 + trunc((lon - 1.5) / 3), central meridian 3 * zone.
int GaussKrugerZone(double lon);
// The Gauss-Krueger forward series of the point in the zone of its own longitude.
PlanePoint GaussKrugerProject(const GeoPoint& point, int ellipsoidKind);
// Distance of P to the segment AB: 0 when P is on an end point, |BP| when A and B coincide, -1 when P lies
// beyond A, -2 beyond B, else the triangle's height over AB divided by 1000.
double PointSegmentDistance(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p);

}  // namespace model
