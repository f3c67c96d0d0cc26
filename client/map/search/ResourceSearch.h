#pragma once

// What the resource search finds around a point, without widgets: the militia (online vehicles whose main
// device is a GPS-protocol terminal) and the fire-extinguisher points (the user's map points, each with its
// number of extinguishers in the record's 16-bit number field) that a shape contains.

#include <QString>

#include <cstdint>
#include <vector>

#include "model/ModelRecords.h"
#include "model/VMgrMyMapInfomation.h"

class CGeoShape;

namespace resource {

struct Militia {
    int32_t nVehicleId = 0;
    QString name;
    model::GpsRecord gps;  // of the vehicle's status record
};
// The online vehicles whose main device is of the GPS kind and that have a status record, each once, in
// the order of their devices' ids.
std::vector<Militia> OnlineMilitia();

struct Found {
    QString name;
    double dLongitude = 0;
    double dLatitude = 0;
    int32_t nVehicleId = 0;  // militia
    int nExtinguishers = 0;  // extinguisher points
};
// The militia inside the shape, in the order of OnlineMilitia.
std::vector<Found> FindMilitia(const CGeoShape& shape);
// The points inside the shape, in list order; the position is the first number of each coordinate list.
std::vector<Found> FindExtinguishers(const CGeoShape& shape, const std::vector<model::UserMapObject>& points);

// A decimal text read as a number (0 for a text that is not one).
double ReadNumber(const QString& text);

}  // namespace resource
