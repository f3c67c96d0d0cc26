#pragma once

// The rows of the fence search: the vehicles whose current position lies inside an area (worked out
// locally, a vehicle at a time), and the stays (an entry into the area and the leaving) that the server's
// track-in-fence query answers with.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/GeoShapePool.h"
#include "model/ModelRecords.h"
#include "model/VMgrMyMapInfomation.h"

class CVehicleBase;

namespace fence {

constexpr size_t kFenceStayRecordSize = 60;

// One stay (60 bytes, little-endian).
struct FenceStayRecord : model::ByteRecord<kFenceStayRecordSize> {
    int32_t VehicleId() const { return I32(0); }
    uint32_t EnterTime() const { return U32(4); }
    uint32_t LeaveTime() const { return U32(8); }
    int32_t EnterLongitude() const { return I32(12); }
    int32_t EnterLatitude() const { return I32(16); }
    int32_t LeaveLongitude() const { return I32(20); }
    int32_t LeaveLatitude() const { return I32(24); }
};

// True when the packed time's year, month and day are all non-zero.
bool HasLeaveDate(uint32_t packedTime);
// "%04d-%02d-%02d %02d:%02d:%02d" of a packed time, and "%f,%f" of a position in millionths.
QString StayTimeText(uint32_t packedTime);
QString StayPositionText(int32_t longitude, int32_t latitude);

// Columns 1-5 of a stay's row (vehicle name, enter time and position, leave time and position; the leave
// cells empty without a leave date).
QStringList StayCells(const FenceStayRecord& stay, const QString& vehicleName);

// The area's points as the map draws them: the longitude and latitude lists (a two-corner rectangle taken
// as its four corners); fewer than two points give none.
std::vector<std::pair<double, double>> AreaPoints(const model::UserMapObject& area);

// What a walk of the fleet tests each vehicle against: the area's polygon, held from the shape pool while the walk
// needs it, and the current map's coordinate settings, read once.
struct AreaTest {
    PooledGeoShape shape;
    int nMapType = 0;
    int nLanguage = 0;
};
// The area's test; none without a polygon from the pool or for an area of fewer than two points (nothing is then
// inside).
std::optional<AreaTest> MakeAreaTest(const model::UserMapObject& area);

struct VehicleInArea {
    int32_t nVehicleId = 0;
    QString name;
    model::GpsRecord gps;  // its position converted for the current map
};
// The vehicle (online or not, of the four device types) when it has a valid fix whose position, converted for the
// current map, lies inside the area.
std::optional<VehicleInArea> InArea(const CVehicleBase& vehicle, const AreaTest& test);
// The text of a vehicle's row in columns 1-3 (name, GPS time, converted position); empty in the others.
QString VehicleInAreaText(const VehicleInArea& vehicle, int column);

}  // namespace fence
