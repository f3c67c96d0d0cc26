#include "command/statistics/StateStatistics.h"

#include <cstdlib>

#include "model/DevBase.h"
#include "model/DevGroup.h"
#include "model/GpsText.h"
#include "model/ModelEnv.h"
#include "model/StatusText.h"
#include "model/VehicleBase.h"

namespace statestat {

namespace {

constexpr int kTextDays = 68029;
constexpr int kTextNoGroup = 11003;
constexpr int kTextCostA = 10082;
constexpr int kTextCostB = 10085;

QString TwoDigits(int64_t value) {
    return QString::number(value).rightJustified(2, '0');
}

QString PackedTimeText(uint32_t packed) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packed, time);
    return model::FormatDateTimeText(time);
}

QString Group(const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    // The model keeps no extra text for a vehicle: the group decides.
    return GroupText(QString(), vehicle, registry);
}

void FillStorage(const VehicleMap& vehicles, const CVehicleBaseMgr& registry, std::vector<Row>& rows) {
    for (const auto& [idno, vehicle] : vehicles) {
        QString state;
        vehicle->GetDiskFaultText(state);
        if (state.isEmpty()) continue;
        rows.push_back({{vehicle->GetDisplayName(), Group(*vehicle, registry), state}, kStatusWarning});
    }
}

void FillOffline(const VehicleMap& vehicles, const CVehicleBaseMgr& registry, std::vector<Row>& rows) {
    for (const auto& [idno, vehicle] : vehicles) {
        if (vehicle->IsOnline()) continue;
        const DevicePtr device = vehicle->GetMainDevice();
        if (!device) continue;
        const model::GpsRecord gps = device->GetStatusRecord().Gps();
        QString normal;
        QString alarm;
        QString extra;
        model::GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
        model::AppendWithSeparator(normal, extra, QStringLiteral(","));
        rows.push_back(
            {{vehicle->GetDisplayName(), Group(*vehicle, registry),
              model::FormatDateTimeText(model::GpsTimeToSystemTime(gps)), device->GetAddress(),
              model::FormatSpeedAndDirection(gps), normal, model::FormatDeviceExtraTip(*device, gps), QString()},
             kStatusOffline});
    }
}

void FillLost(const VehicleMap& vehicles, const CVehicleBaseMgr& registry, std::vector<Row>& rows) {
    for (const auto& [idno, vehicle] : vehicles) {
        const DevicePtr device = vehicle->GetMainDevice();
        uint32_t packed = 0;
        int64_t seconds = 0;
        if (!device || !device->GetLostInfo(packed, seconds)) continue;
        rows.push_back({{vehicle->GetDisplayName(), Group(*vehicle, registry), PackedTimeText(packed),
                         LostAgeText(seconds), device->GetAddress()},
                        kStatusWarning});
    }
}

void FillCosts(const VehicleMap& vehicles, const CVehicleBaseMgr& registry, std::vector<Row>& rows) {
    for (const auto& [idno, vehicle] : vehicles) {
        const DevicePtr device = vehicle->GetMainDevice();
        if (!device) continue;
        int32_t state = 0;
        int32_t value = 0;
        device->GetStatePair(state, value);
        std::optional<Row> cost = CostCell(state, value);
        if (!cost) continue;
        cost->cells = QStringList{vehicle->GetDisplayName(), Group(*vehicle, registry)} + cost->cells;
        rows.push_back(std::move(*cost));
    }
}

}  // namespace

int VisibleColumns(Page page) {
    switch (page) {
        case kPageOffline:
            return 8;
        case kPageLost:
            return 5;
        default:
            return 3;
    }
}

QString LostAgeText(int64_t seconds) {
    if (seconds < 1) return {};
    const int64_t days = seconds / 86400;
    const QString clock =
        TwoDigits((seconds % 86400) / 3600) + ':' + TwoDigits((seconds % 3600) / 60) + ':' + TwoDigits(seconds % 60);
    if (days == 0) return clock;
    return QString::number(days) + model::LangText(kTextDays) + ' ' + clock;
}

std::optional<Row> CostCell(int32_t state, int32_t value) {
    int textId = 0;
    int status = kStatusNormal;
    if (state == 256) {
        textId = kTextCostA;
        status = kStatusWarning;
    } else if (state == 16) {
        textId = kTextCostB;
    } else {
        return std::nullopt;
    }
    const QString number = QString::number(std::llabs(static_cast<long long>(value)));
    return Row{{model::LangText(textId) + number + model::LangText(kTextDays)}, status};
}

QString GroupText(const QString& extraText, const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    if (!extraText.isEmpty()) return extraText;
    if (const auto group = registry.FindGroup(vehicle.GetGroupId())) return group->GetDisplayName();
    return model::LangText(kTextNoGroup);
}

std::vector<Row> FillPage(Page page, const VehicleMap& vehicles, const CVehicleBaseMgr& registry) {
    std::vector<Row> rows;
    switch (page) {
        case kPageStorage:
            FillStorage(vehicles, registry, rows);
            break;
        case kPageOffline:
            FillOffline(vehicles, registry, rows);
            break;
        case kPageLost:
            FillLost(vehicles, registry, rows);
            break;
        case kPageCosts:
            FillCosts(vehicles, registry, rows);
            break;
        case kPageCount:
            break;
    }
    return rows;
}

}  // namespace statestat
