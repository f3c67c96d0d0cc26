#include "map/fence/FenceSearchRows.h"

#include <set>
#include <string>

#include "common/ShellHelpers.h"
#include "model/GeoShape.h"
#include "model/GeoShapePool.h"
#include "model/GpsConvert.h"
#include "model/GpsText.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace fence {

namespace {

// Every vehicle, online or not, of every device type.
constexpr uint32_t kAllOnlineStates = 0x11;
constexpr uint32_t kAllDeviceTypes = 0x1111;

}  // namespace

bool HasLeaveDate(uint32_t packedTime) {
    const model::PackedTime t = model::PackedTime::Decode(packedTime);
    return (packedTime & 0x3F) != 0 && t.month != 0 && t.day != 0;
}

QString StayTimeText(uint32_t packedTime) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packedTime, time);
    return model::FormatDateTimeText(time);
}

QString StayPositionText(int32_t longitude, int32_t latitude) {
    return model::FormatCoordinate(longitude) + QStringLiteral(",") + model::FormatCoordinate(latitude);
}

QStringList StayCells(const FenceStayRecord& stay, const QString& vehicleName) {
    QStringList cells{vehicleName, StayTimeText(stay.EnterTime()),
                      StayPositionText(stay.EnterLongitude(), stay.EnterLatitude()), QString(), QString()};
    if (HasLeaveDate(stay.LeaveTime())) {
        cells[3] = StayTimeText(stay.LeaveTime());
        cells[4] = StayPositionText(stay.LeaveLongitude(), stay.LeaveLatitude());
    }
    return cells;
}

std::vector<std::pair<double, double>> AreaPoints(const model::UserMapObject& area) {
    namespace mo = model::mapobj;
    QString longitudes = model::AnsiText(model::ReadText(area, mo::kFirstPoints, mo::kPointsSize));
    QString latitudes = model::AnsiText(model::ReadText(area, mo::kSecondPoints, mo::kPointsSize));
    ExpandRectCorners(longitudes, latitudes);
    QStringList lonParts;
    QStringList latParts;
    model::SplitWideText(longitudes, QLatin1Char(','), lonParts);
    model::SplitWideText(latitudes, QLatin1Char(','), latParts);
    std::vector<std::pair<double, double>> points;
    BuildAreaPoints(std::vector<QString>(lonParts.begin(), lonParts.end()),
                    std::vector<QString>(latParts.begin(), latParts.end()), points);
    return points;
}

std::vector<VehicleInArea> VehiclesInArea(const model::UserMapObject& area) {
    std::vector<VehicleInArea> rows;
    CGeoShape* shape = g_GeoShapePool.Get(CGeoShape::kPolygon);
    if (shape == nullptr) return rows;
    std::vector<model::GeoPoint> points;
    for (const auto& [lon, lat] : AreaPoints(area)) points.push_back({lon, lat});
    shape->SetPoints(points);
    std::set<std::string> idnos;
    g_VehicleBaseMgr.CollectVehicles(idnos, kAllOnlineStates, kAllDeviceTypes);
    for (const std::string& idno : idnos) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(idno);
        if (!vehicle) continue;
        model::GpsRecord gps = vehicle->GetStatus().Gps();
        if (!model::IsGpsValid(gps)) continue;
        g_GpsConvert.ConvertPosition(gps);
        // Single precision first, as the map's own test takes positions.
        const model::GeoPoint point{static_cast<double>(static_cast<float>(gps.longitude / 1000000.0)),
                                    static_cast<double>(static_cast<float>(gps.latitude / 1000000.0))};
        if (points.size() < 2 || !shape->ContainsGeo(point)) continue;
        rows.push_back({vehicle->GetId(),
                        {vehicle->GetDisplayName(), model::FormatDateTimeText(model::GpsTimeToSystemTime(gps)),
                         StayPositionText(gps.longitude, gps.latitude)}});
    }
    g_GeoShapePool.Put(shape);
    return rows;
}

}  // namespace fence
