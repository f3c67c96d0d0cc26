#pragma once

// A polygon area: vertices in plane coordinates, closed from the last to the first; a point is inside when
// a ray towards growing northing crosses an odd number of edges.

#include <vector>

#include "model/GeoShape.h"

class CGeoPolygon : public CGeoShape {
public:
    void SetPoints(const std::vector<model::GeoPoint>& points) override;
    bool Contains(const model::GeoPoint& point) const override;
    const std::vector<model::PlanePoint>& GetVertices() const { return m_vertices; }

private:
    std::vector<model::PlanePoint> m_vertices;
};
