/*
 * Projects longitude and latitude onto a 3-degree Gauss-Krüger plane in metres, and measures how
 * far a plane point lies from a segment. GaussKrugerProject picks the ellipsoid and the zone, then
 * adds series terms in the offset from the central meridian to the meridian arc length.
 * PointSegmentDistance works on such plane points and uses negative results as codes, so callers
 * must test the sign before using a length.
 */
#include "model/GeoProjection.h"

#include <cmath>

namespace model {

namespace {

struct Ellipsoid {
    double a;
    double e2;   // first eccentricity squared
    double ep2;  // second eccentricity squared
};

// The platform's values, including its WGS-84 e squared (0.0066943799013, not the published
// 0.00669437999013): positions must project exactly as the platform's other clients project them.
Ellipsoid EllipsoidOf(int kind) {
    switch (kind) {
        case kEllipsoidKrassovsky:
            return {6378245.0, 0.006693421622966, 0.006738525414683};
        case kEllipsoidIag75:
            return {6378140.0, 0.006694384999588, 0.006739501819473};
        default:
            return {6378137.0, 0.0066943799013, 0.00673949674227};
    }
}

double Distance(const PlanePoint& a, const PlanePoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Zone n is centred on longitude 3n. For 116.4: (116.4 - 1.5) / 3 = 38.3, truncated to 38, plus 1
// gives zone 39, whose central meridian is 117.
int GaussKrugerZone(double lon) {
    return 1 + static_cast<int>(std::trunc((lon - 1.5) / 3.0));
}

PlanePoint GaussKrugerProject(const GeoPoint& point, int ellipsoidKind) {
    const Ellipsoid el = EllipsoidOf(ellipsoidKind);
    const double rho = kGeoDegToRad;
    const int n = GaussKrugerZone(point.lon);
    const double b = point.lat * rho;
    const double t = std::tan(b);
    const double cosb = std::cos(b);
    const double sinb = std::sin(b);
    const double eta2 = el.ep2 * cosb * cosb;
    const double N = el.a / std::sqrt(1.0 - el.e2 * sinb * sinb);
    // The angle from the central meridian in radians, already multiplied by cos(b); the series
    // below expect that factor inside l.
    const double l = (point.lon * rho - 3.0 * n * rho) * cosb;

    const double k0 = el.a * (1.0 - el.e2);
    const double k2 = 3.0 / 2.0 * el.e2 * k0;
    const double k4 = 5.0 / 4.0 * el.e2 * k2;
    const double k6 = 7.0 / 6.0 * el.e2 * k4;
    const double k8 = 9.0 / 8.0 * el.e2 * k6;
    const double A0 = k0 + k2 / 2.0 + 3.0 * k4 / 8.0 + 5.0 * k6 / 16.0 + 35.0 * k8 / 128.0;
    const double A2 = k2 / 2.0 + k4 / 2.0 + 15.0 * k6 / 32.0 + 7.0 * k8 / 16.0;
    const double A4 = k4 / 8.0 + 3.0 * k6 / 16.0 + 7.0 * k8 / 32.0;
    const double A6 = k6 / 32.0 + k8 / 16.0;
    const double A8 = k8 / 128.0;
    // Meridian arc length from the equator to latitude b, which is the x of a point on the central
    // meridian, where l is 0.
    const double X = A0 * b - A2 / 2.0 * std::sin(2 * b) + A4 / 4.0 * std::sin(4 * b) - A6 / 6.0 * std::sin(6 * b) +
                     A8 / 8.0 * std::sin(8 * b);

    const double t2 = t * t;
    const double t4 = std::pow(t, 4);
    const double l2 = l * l;
    const double l4 = l2 * l2;
    const double eta4 = eta2 * eta2;

    PlanePoint out;
    out.x = X + N * t * l2 *
                    (0.5 + (5.0 - t2 + 9.0 * eta2 + 4.0 * eta4) * l2 / 24.0 + (61.0 - 58.0 * t2 + t4) * l4 / 720.0);
    // The zone number is carried in the millions and 500000 keeps offsets west of the meridian
    // positive: a point on meridian 117 gets y = 39500000.
    out.y = N * l *
                (1.0 + (1.0 - t2 + eta2) * l2 / 6.0 +
                 (5.0 - 18.0 * t2 + t4 + 14.0 * eta2 - 58.0 * eta2 * t2) * l4 / 120.0) +
            500000.0 + n * 1000000.0;
    return out;
}

double PointSegmentDistance(const PlanePoint& a, const PlanePoint& b, const PlanePoint& p) {
    const double bp = Distance(b, p);
    const double ap = Distance(a, p);
    if (bp <= kGeoLengthTolerance || ap <= kGeoLengthTolerance) return 0;
    const double ab = Distance(a, b);
    if (ab <= kGeoLengthTolerance) return bp;
    // By the law of cosines the angle at a is obtuse, so the perpendicular from p misses the
    // segment beyond a; -2 below means the same beyond b.
    if (bp * bp > ap * ap + ab * ab) return -1;
    if (ap * ap > bp * bp + ab * ab) return -2;
    const double s = (ap + bp + ab) / 2.0;
    // Heron's formula gives the area, and twice the area over the base is the height, here divided
    // by 1000. For a (0,0), b (4000,0), p (1000,3000) the result is 3.
    return 2.0 * std::sqrt(s * (s - ab) * (s - ap) * (s - bp)) / (ab * 1000.0);
}

}  // namespace model
