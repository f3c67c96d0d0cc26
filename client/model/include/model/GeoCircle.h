#pragma once

// A circle area: centre in degrees and radius in metres; the test uses the great-circle distance.

#include "model/GeoShape.h"

class CGeoCircle : public CGeoShape {
public:
    void SetCircle(double centreLon, double centreLat, double radiusM);
    // Inside when the distance (plus half a metre) is strictly below the radius; keeps the distance.
    bool Contains(const model::GeoPoint& point) const override;
    // The distance in metres found by the last test.
    double GetLastDistance() const { return m_lastDistance; }
    // Great-circle distance from the centre, with the half metre the test adds.
    double DistanceTo(const model::GeoPoint& point) const;

private:
    double m_centreLon = 0;
    double m_centreLat = 0;
    double m_radius = 0;
    mutable double m_lastDistance = 0;
};
