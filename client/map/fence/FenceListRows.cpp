/*
 * Builds the text rows of the fence list from the downloaded records. BuildFenceRows resolves the
 * vehicle of each record through FindFenceVehicle, skips the record when there is none, and
 * otherwise lets FenceCells put the column texts together. A row carries its record's index, which
 * differs from the row's own position once a record has been skipped.
 */
#include "map/fence/FenceListRows.h"

#include "foundation/Language.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace fence {

QString AlarmKindText(int32_t kind) {
    switch (kind) {
        case 0:
            return CLanguage::Text(LangId(70167));
        case 1:
            return CLanguage::Text(LangId(70203));
        case 2:
            return CLanguage::Text(LangId(70204));
        default:
            return QString();
    }
}

QString ArmTimeText(int32_t begin, int32_t end) {
    return FormatTimeOfDay(begin) + QStringLiteral(" - ") + FormatTimeOfDay(end);
}

std::shared_ptr<CVehicleBase> FindFenceVehicle(const std::string& devIdno) {
    // A record without an IDNO counts as unknown and costs no lookup.
    if (devIdno.empty()) return nullptr;
    if (auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(devIdno)) return vehicle;
    return g_VehicleBaseMgr.FindVehicleByIdno(devIdno);
}

QStringList FenceCells(int nRecord, const FenceRecord& record, const QString& vehicleName) {
    // The speed limits are shown only while a speed alarm is set; otherwise both cells stay empty,
    // even if the record holds numbers there.
    const bool speed = record.SpeedAlarm() != 0;
    // The delay belongs to the parking alarm: shown when that alarm is set, whatever the area alarm.
    const bool parking = record.ParkAlarm() != 0;
    // The order here is the column order.
    return {QString::number(nRecord + 1),
            vehicleName,
            g_VMgrMyMapInfomation.GetObjectName(record.AreaId()),
            AlarmKindText(record.AreaAlarm()),
            AlarmKindText(record.SpeedAlarm()),
            speed ? QString::number(record.MaxSpeed()) : QString(),
            speed ? QString::number(record.MinSpeed()) : QString(),
            AlarmKindText(record.ParkAlarm()),
            parking ? QString::number(record.ParkDelay()) : QString(),
            ArmTimeText(record.ArmBegin(), record.ArmEnd())};
}

std::vector<FenceRow> BuildFenceRows(const std::vector<FenceRecord>& records) {
    std::vector<FenceRow> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        const auto vehicle = FindFenceVehicle(records[i].DevIdno());
        // Skipping leaves a gap in the numbers: when the second of three records is unknown, the
        // rows show 1 and 3.
        if (!vehicle) continue;
        const int n = static_cast<int>(i);
        rows.push_back({n, FenceCells(n, records[i], vehicle->GetDisplayName())});
    }
    return rows;
}

}  // namespace fence
