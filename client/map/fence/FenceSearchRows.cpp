/*
 * Supplies the row texts and the position test of the fence search. For the local walk,
 * MakeAreaTest turns the area's coordinate lists into a polygon by way of AreaPoints, InArea
 * checks one vehicle at a time against it, and VehicleInAreaText gives the texts of a hit column
 * by column. Stays need no test: StayCells formats them straight from the record's packed times
 * and positions.
 */
#include "map/fence/FenceSearchRows.h"

#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LangMgr.h"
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

// The year sits in the low six bits. Time bits alone do not count: a value with an hour but no day
// is still no leave date.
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
    // The leave cells are present from the start, so the list has five entries with or without a
    // leave date and can be filled by index below.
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
    // Works on the whole texts, so it has to come before they are split; a rectangle would
    // otherwise reach the polygon with two corners only.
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

std::optional<AreaTest> MakeAreaTest(const model::UserMapObject& area) {
    std::vector<model::GeoPoint> points;
    for (const auto& [lon, lat] : AreaPoints(area)) points.push_back({lon, lat});
    if (points.size() < 2) return std::nullopt;
    PooledGeoShape shape = g_GeoShapePool.Take(CGeoShape::kPolygon);
    if (!shape) return std::nullopt;
    shape->SetPoints(points);
    // Moving the shape hands the pooled polygon over to the test. Map type and language are read
    // here once, so that one walk converts all its vehicles by the same settings.
    return AreaTest{std::move(shape), g_ConfigLumivoINI.GetMapType(), g_LangMgr.GetCurLang()};
}

std::optional<VehicleInArea> InArea(const CVehicleBase& vehicle, const AreaTest& test) {
    if (!CVehicleBaseMgr::MatchesFilter(vehicle, kAllOnlineStates, kAllDeviceTypes)) return std::nullopt;
    // Held as a separate record because the conversion below overwrites the position, which must
    // not reach the vehicle's own status.
    model::GpsRecord gps = vehicle.GetStatus().Gps();
    // Checked before the conversion, so that a record without a valid fix is never tested against
    // the area.
    if (!model::IsGpsValid(gps)) return std::nullopt;
    CGpsConvert::ConvertPositionFor(gps, test.nMapType, test.nLanguage);
    // Single precision first, as the map's own test takes positions.
    const model::GeoPoint point{static_cast<double>(static_cast<float>(gps.longitude / 1000000.0)),
                                static_cast<double>(static_cast<float>(gps.latitude / 1000000.0))};
    if (!test.shape->ContainsGeo(point)) return std::nullopt;
    // Carries the converted record, so the row later shows the position in the map's coordinates,
    // not the one the device reported.
    return VehicleInArea{vehicle.GetId(), vehicle.GetDisplayName(), gps};
}

QString VehicleInAreaText(const VehicleInArea& vehicle, int column) {
    switch (column) {
        case 1:
            return vehicle.name;
        case 2:
            return model::FormatDateTimeText(model::GpsTimeToSystemTime(vehicle.gps));
        case 3:
            return StayPositionText(vehicle.gps.longitude, vehicle.gps.latitude);
        default:
            return {};
    }
}

}  // namespace fence
