#pragma once

// An area that decides whether a position lies inside it: a polygon, a circle or a line with a width.
// Shapes come from CGeoShapePool and belong to one caller until they are put back; their tests take no
// lock.

#include <cstddef>
#include <vector>

#include "model/GeoProjection.h"
#include "model/PoolObject.h"

class CGeoShape : public CPoolObject {
public:
    static constexpr int kPolygon = 0;
    static constexpr int kCircle = 1;
    static constexpr int kLine = 2;

    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }

    // The test the windows call, with a position in degrees (the second argument is not read).
    bool ContainsGeo(const model::GeoPoint& point, int unused = 0) const;
    // Appends every input point that lies inside to the output list; returns the output list's length.
    // The points are tested as geographic points, as ContainsGeo does (the ellipsoid kind is not used).
    size_t FilterInside(const std::vector<model::GeoPoint>& in, std::vector<model::GeoPoint>& out,
                        int ellipsoidKind) const;
    virtual bool Contains(const model::GeoPoint& point) const = 0;
    // Polygons and lines: the vertices, projected with ellipsoid kind 0, in order (others ignore it).
    virtual void SetPoints(const std::vector<model::GeoPoint>& points);

private:
    int m_kind = kPolygon;
};
