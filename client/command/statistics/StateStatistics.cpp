/*
 * Builds the rows of the four state pages from the vehicle model. FillPage walks the vehicles and
 * PageRow passes each one to the row function of its page, which either returns the finished cells
 * or nothing, and nothing means the vehicle is left off that page. The number of cells in a row
 * has to match VisibleColumns for its page. No state is kept between calls.
 */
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
    // Pads but does not cut: 5 becomes "05", a longer number stays whole.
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

std::optional<Row> StorageRow(const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    QString state;
    vehicle.GetDiskFaultText(state);
    // The fault text decides membership: a vehicle with no text has no row on the storage page.
    if (state.isEmpty()) return std::nullopt;
    return Row{{vehicle.GetDisplayName(), Group(vehicle, registry), state}, kStatusWarning};
}

std::optional<Row> OfflineRow(const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    if (vehicle.IsOnline()) return std::nullopt;
    const DevicePtr device = vehicle.GetMainDevice();
    // An offline vehicle without a main device gets no row either, because the time, address,
    // speed and status cells all come from the device.
    if (!device) return std::nullopt;
    const model::GpsRecord gps = device->GetStatusRecord().Gps();
    QString normal;
    QString alarm;
    QString extra;
    model::GetVehicleStatusTexts(gps, device.get(), normal, alarm, extra, false);
    // The normal and extra texts share one cell, joined by a comma; the alarm text is requested by
    // the call but not shown on this page.
    model::AppendWithSeparator(normal, extra, QStringLiteral(","));
    // Eight cells, as VisibleColumns gives for this page; the last one is left empty to keep the
    // count.
    return Row{{vehicle.GetDisplayName(), Group(vehicle, registry),
                model::FormatDateTimeText(model::GpsTimeToSystemTime(gps)), device->GetAddress(),
                model::FormatSpeedAndDirection(gps), normal, model::FormatDeviceExtraTip(*device, gps), QString()},
               kStatusOffline};
}

std::optional<Row> LostRow(const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    const DevicePtr device = vehicle.GetMainDevice();
    uint32_t packed = 0;
    int64_t seconds = 0;
    // The device is tested first, since GetLostInfo is called through it; a false answer means the
    // vehicle is not listed as lost.
    if (!device || !device->GetLostInfo(packed, seconds)) return std::nullopt;
    return Row{{vehicle.GetDisplayName(), Group(vehicle, registry), PackedTimeText(packed), LostAgeText(seconds),
                device->GetAddress()},
               kStatusWarning};
}

std::optional<Row> CostRow(const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    const DevicePtr device = vehicle.GetMainDevice();
    if (!device) return std::nullopt;
    int32_t state = 0;
    int32_t value = 0;
    device->GetStatePair(state, value);
    std::optional<Row> cost = CostCell(state, value);
    if (!cost) return std::nullopt;
    // CostCell returns the fee cell alone, so the name and group are put in front to reach the
    // three columns of the page.
    cost->cells = QStringList{vehicle.GetDisplayName(), Group(vehicle, registry)} + cost->cells;
    return cost;
}

}  // namespace

int VisibleColumns(Page page) {
    switch (page) {
        case kPageOffline:
            return 8;
        case kPageLost:
            return 5;
        default:
            // The storage and cost pages share this width.
            return 3;
    }
}

QString LostAgeText(int64_t seconds) {
    // Zero and negative ages give an empty text as well.
    if (seconds < 1) return {};
    const int64_t days = seconds / 86400;
    // Each unit is the remainder of the next larger one: 93784 seconds are 1 day with 7384 left,
    // which is 02:03:04.
    const QString clock =
        TwoDigits((seconds % 86400) / 3600) + ':' + TwoDigits((seconds % 3600) / 60) + ':' + TwoDigits(seconds % 60);
    if (days == 0) return clock;
    return QString::number(days) + model::LangText(kTextDays) + ' ' + clock;
}

std::optional<Row> CostCell(int32_t state, int32_t value) {
    int textId = 0;
    int status = kStatusNormal;
    // The state is compared as a whole value, not tested for bits, so 272 (256 + 16) gives no row.
    if (state == 256) {
        textId = kTextCostA;
        status = kStatusWarning;
    } else if (state == 16) {
        textId = kTextCostB;
    } else {
        return std::nullopt;
    }
    // Widened to 64 bits before taking the absolute value, because -2147483648 has no positive
    // counterpart in 32 bits.
    const QString number = QString::number(std::llabs(static_cast<long long>(value)));
    return Row{{model::LangText(textId) + number + model::LangText(kTextDays)}, status};
}

QString GroupText(const QString& extraText, const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    if (!extraText.isEmpty()) return extraText;
    if (const auto group = registry.FindGroup(vehicle.GetGroupId())) return group->GetDisplayName();
    return model::LangText(kTextNoGroup);
}

std::optional<Row> PageRow(Page page, const CVehicleBase& vehicle, const CVehicleBaseMgr& registry) {
    switch (page) {
        case kPageStorage:
            return StorageRow(vehicle, registry);
        case kPageOffline:
            return OfflineRow(vehicle, registry);
        case kPageLost:
            return LostRow(vehicle, registry);
        case kPageCosts:
            return CostRow(vehicle, registry);
        // Not a page but the count of pages; it falls through to the empty result.
        case kPageCount:
            break;
    }
    return std::nullopt;
}

std::vector<Row> FillPage(Page page, const VehicleMap& vehicles, const CVehicleBaseMgr& registry) {
    std::vector<Row> rows;
    // Every entry of the map must hold a vehicle, as it is dereferenced here; the rows come out in
    // key order.
    for (const auto& [idno, vehicle] : vehicles)
        if (auto row = PageRow(page, *vehicle, registry)) rows.push_back(std::move(*row));
    return rows;
}

}  // namespace statestat
