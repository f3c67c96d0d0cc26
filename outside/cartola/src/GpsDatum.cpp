/*
 * Converts positions between three datums, where ConvertDatum picks the conversion and its
 * direction. The forward formulas are closed expressions; the inverses run through Invert, which
 * applies the forward formula repeatedly until it reproduces the target. Nothing here keeps state,
 * so the functions may be called from several threads at once.
 */
#include "GpsDatum.h"

#include <cmath>

namespace cartola {

namespace {

constexpr double kPi = 3.14159265358979324;
constexpr double kAxis = 6378245.0;                // Krasovsky 1940 semi-major axis
constexpr double kEccSq = 0.00669342162296594323;  // its first eccentricity squared
constexpr double kBdPi = kPi * 3000.0 / 180.0;
constexpr int kMaxIterations = 50;
constexpr double kInverseTolerance = 1e-10;

// Takes degrees relative to longitude 105 and latitude 35 and gives a shift in metres, which
// WgsToGcj turns into degrees.
double OffsetLat(double x, double y) {
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return r;
}

double OffsetLon(double x, double y) {
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return r;
}

// Solves forward(p) == target for p, starting at the target.
template <typename Forward>
LonLat Invert(LonLat target, Forward forward) {
    LonLat p = target;
    for (int i = 0; i < kMaxIterations; ++i) {
        LonLat f = forward(p);
        double dLon = f.lon - target.lon;
        double dLat = f.lat - target.lat;
        // Subtracting the error converges because the forward formulas move a point only slightly,
        // so the error at p is nearly the correction p needs.
        p.lon -= dLon;
        p.lat -= dLat;
        // The test looks at the correction just applied; the iteration limit ends the loop if it
        // never gets that small.
        if (std::fabs(dLon) < kInverseTolerance && std::fabs(dLat) < kInverseTolerance) break;
    }
    return p;
}

}  // namespace

bool IsInsideChina(LonLat p) {
    return p.lon >= 72.004 && p.lon <= 137.8347 && p.lat >= 0.8293 && p.lat <= 55.8271;
}

LonLat WgsToGcj(LonLat p) {
    if (!IsInsideChina(p)) return p;
    double dLat = OffsetLat(p.lon - 105.0, p.lat - 35.0);
    double dLon = OffsetLon(p.lon - 105.0, p.lat - 35.0);
    double radLat = p.lat / 180.0 * kPi;
    double magic = std::sin(radLat);
    magic = 1 - kEccSq * magic * magic;
    double sqrtMagic = std::sqrt(magic);
    // Divides by the length of a degree along the meridian. Near latitude 35 that is about 110.9
    // km, so a shift of 100 m becomes about 0.0009 degrees.
    dLat = (dLat * 180.0) / ((kAxis * (1 - kEccSq)) / (magic * sqrtMagic) * kPi);
    // A degree of longitude shortens with the cosine of the latitude, hence the extra factor.
    dLon = (dLon * 180.0) / (kAxis / sqrtMagic * std::cos(radLat) * kPi);
    return {p.lon + dLon, p.lat + dLat};
}

LonLat GcjToBd(LonLat p) {
    double z = std::sqrt(p.lon * p.lon + p.lat * p.lat) + 0.00002 * std::sin(p.lat * kBdPi);
    double theta = std::atan2(p.lat, p.lon) + 0.000003 * std::cos(p.lon * kBdPi);
    return {z * std::cos(theta) + 0.0065, z * std::sin(theta) + 0.006};
}

LonLat GcjToWgs(LonLat p) {
    // The box is tested on the GCJ-02 point, which is returned unchanged when outside.
    if (!IsInsideChina(p)) return p;
    return Invert(p, WgsToGcj);
}

LonLat BdToGcj(LonLat p) {
    return Invert(p, GcjToBd);
}

bool ConvertDatum(int nKind, bool bForward, LonLat in, LonLat& out) {
    // Stops NaN and infinity before the formulas; on false, out keeps its old value.
    if (!std::isfinite(in.lon) || !std::isfinite(in.lat)) return false;
    switch (nKind) {
        case 0:
            out = bForward ? WgsToGcj(in) : GcjToWgs(in);
            return true;
        case 1:
            out = bForward ? GcjToBd(in) : BdToGcj(in);
            return true;
        case 2:
            // The way back undoes the steps in reverse order: BD-09 to GCJ-02 first, then to
            // WGS-84.
            out = bForward ? GcjToBd(WgsToGcj(in)) : GcjToWgs(BdToGcj(in));
            return true;
        default:
            return false;
    }
}

}  // namespace cartola
