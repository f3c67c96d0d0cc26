#pragma once

// A line area: vertices in plane coordinates and a width; a point is inside when its distance to one of
// the segments is at least 0 and below the width. The distance to a proper segment is the plane distance
// divided by 1000, the distance to a segment whose ends coincide is the plane distance undivided (the
// platform compares both against the same width).

#include <vector>

#include "model/GeoShape.h"

class CGeoLine : public CGeoShape {
public:
    static constexpr double kDefaultWidth = 50.0;

    void SetPoints(const std::vector<model::GeoPoint>& points) override;
    void SetWidth(double width) { m_width = width; }
    double GetWidth() const { return m_width; }
    bool Contains(const model::GeoPoint& point) const override;

private:
    std::vector<model::PlanePoint> m_vertices;
    double m_width = kDefaultWidth;
};
