/*
 * Answers containment queries through Contains, ignoring the integer argument; FilterInside
 * appends to out and returns its whole size, earlier entries included.
 */
#include "model/GeoShape.h"

bool CGeoShape::ContainsGeo(const model::GeoPoint& point, int) const {
    return Contains(point);
}

size_t CGeoShape::FilterInside(const std::vector<model::GeoPoint>& in, std::vector<model::GeoPoint>& out, int) const {
    for (const model::GeoPoint& p : in)
        if (Contains(p)) out.push_back(p);
    return out.size();
}

void CGeoShape::SetPoints(const std::vector<model::GeoPoint>&) {}
