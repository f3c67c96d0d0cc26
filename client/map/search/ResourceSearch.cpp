#include "map/search/ResourceSearch.h"

#include <map>
#include <set>

#include "model/GeoShape.h"
#include "model/ModelText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace resource {

std::vector<Militia> OnlineMilitia() {
    std::map<int32_t, model::VehiStatusRecord> status;
    g_VMgrDevice.CollectStatus(status);
    std::vector<Militia> militia;
    std::set<int32_t> listed;
    for (const auto& [devId, record] : status) {
        // Keyed by device id: the vehicle is the one of that device.
        const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(devId);
        if (!vehicle || !vehicle->IsMainDevGpsKind() || !vehicle->IsOnline()) continue;
        if (listed.insert(vehicle->GetId()).second)
            militia.push_back({vehicle->GetId(), vehicle->GetDisplayName(), record.Gps()});
    }
    return militia;
}

double ReadNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

std::vector<Found> FindMilitia(const CGeoShape& shape) {
    std::vector<Found> found;
    for (const Militia& m : OnlineMilitia()) {
        const model::GeoPoint point{m.gps.longitude / 1000000.0, m.gps.latitude / 1000000.0};
        if (shape.ContainsGeo(point)) found.push_back({m.name, point.lon, point.lat, m.nVehicleId, 0});
    }
    return found;
}

std::vector<Found> FindExtinguishers(const CGeoShape& shape, const std::vector<model::UserMapObject>& points) {
    namespace mo = model::mapobj;
    const auto first = [](std::string_view list) {
        const QString text = model::AnsiText(list);
        return ReadNumber(text.section(QLatin1Char(','), 0, 0));
    };
    std::vector<Found> found;
    for (const model::UserMapObject& p : points) {
        const model::GeoPoint point{first(model::ReadText(p, mo::kFirstPoints, mo::kPointsSize)),
                                    first(model::ReadText(p, mo::kSecondPoints, mo::kPointsSize))};
        if (!shape.ContainsGeo(point)) continue;
        const int count = static_cast<uint16_t>(model::ReadI16(p, mo::kNumber));
        found.push_back(
            {model::AnsiText(model::ReadText(p, mo::kName, mo::kNameSize)), point.lon, point.lat, 0, count});
    }
    return found;
}

}  // namespace resource
