/*
 * Decides which vehicles count as militia and which map points lie inside a shape, and turns the
 * positions of both into degrees: device status counts millionths, map points hold decimal text.
 */
#include "map/search/ResourceSearch.h"

#include "model/DevBase.h"
#include "model/GeoShape.h"
#include "model/ModelText.h"
#include "model/VehicleBase.h"

namespace resource {

std::optional<Militia> MilitiaOf(const CVehicleBase& vehicle) {
    if (!vehicle.IsMainDevGpsKind() || !vehicle.IsOnline()) return std::nullopt;
    DevicePtr first;
    // Null entries are skipped; the lowest id wins whatever the order, so ids 7, 3 and 5 give 3.
    for (const DevicePtr& device : vehicle.CopyDevices())
        if (device && (!first || device->GetId() < first->GetId())) first = device;
    if (!first) return std::nullopt;
    const model::GpsRecord gps = first->GetStatus().Gps();
    return Militia{vehicle.GetId(), vehicle.GetDisplayName(), gps.longitude / 1000000.0, gps.latitude / 1000000.0,
                   first->GetId()};
}

double ReadNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

std::vector<ExtinguisherPoint> FindExtinguishers(const CGeoShape& shape,
                                                 const std::vector<model::UserMapObject>& points) {
    namespace mo = model::mapobj;
    // Only the text before the first comma counts: "113.5,113.6" gives 113.5, and an empty list
    // gives 0.
    const auto first = [](std::string_view list) {
        const QString text = model::AnsiText(list);
        return ReadNumber(text.section(QLatin1Char(','), 0, 0));
    };
    std::vector<ExtinguisherPoint> found;
    for (const model::UserMapObject& p : points) {
        const model::GeoPoint point{first(model::ReadText(p, mo::kFirstPoints, mo::kPointsSize)),
                                    first(model::ReadText(p, mo::kSecondPoints, mo::kPointsSize))};
        if (!shape.ContainsGeo(point)) continue;
        // The field is read as signed; the cast maps it to 0 to 65535, so a stored -1 counts as
        // 65535.
        const int count = static_cast<uint16_t>(model::ReadI16(p, mo::kNumber));
        found.push_back({model::AnsiText(model::ReadText(p, mo::kName, mo::kNameSize)), point.lon, point.lat, count});
    }
    return found;
}

}  // namespace resource
