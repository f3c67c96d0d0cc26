#pragma once

// What the resource search finds around a point, without widgets: the militia (online vehicles whose main
// device is a GPS-protocol terminal), judged a vehicle at a time, and the fire-extinguisher points (the user's map
// points, each with its number of extinguishers in the record's 16-bit number field) that a shape contains.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "model/ModelRecords.h"
#include "model/VMgrMyMapInfomation.h"

class CGeoShape;
class CVehicleBase;

namespace resource {

struct Militia {
    int32_t nVehicleId = 0;
    QString name;
    double dLongitude = 0;  // degrees, from the status record of the vehicle's device of the lowest id
    double dLatitude = 0;
    int32_t nDevId = 0;  // that device's id: militia go in the order of these ids
};
// The vehicle as militia: online, its main device of the GPS kind, with a device; nothing for any other vehicle.
std::optional<Militia> MilitiaOf(const CVehicleBase& vehicle);

struct ExtinguisherPoint {
    QString name;
    double dLongitude = 0;
    double dLatitude = 0;
    int nExtinguishers = 0;
};
// The points inside the shape, in list order; the position is the first number of each coordinate list.
std::vector<ExtinguisherPoint> FindExtinguishers(const CGeoShape& shape,
                                                 const std::vector<model::UserMapObject>& points);

// A decimal text read as a number (0 for a text that is not one).
double ReadNumber(const QString& text);

}  // namespace resource
