/*
 * Turns extended and special records into four-column rows that own their record. Both entry
 * points look up the device, build the texts in the order of the Column enum and hand over to
 * Insert, which keeps the row limit. Rows here get no marker entry and are not paired by alarm
 * key.
 */
#include "alarm/list/SpecialAlarmList.h"

#include "model/ModelEnv.h"
#include "foundation/StringUtil.h"
#include "model/AlarmText.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"

namespace {

QString TimeText(uint32_t packed) {
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(packed, time);
    return model::FormatDateTimeText(time);
}

}  // namespace

// With 119 rows listed the list is emptied first, so the next record stands alone.
int32_t CSpecialAlarmList::Insert(std::unique_ptr<model::VehiAlarmRecord> record, QStringList texts) {
    if (m_rows.Count() >= kMaxRows) ClearSpecialRows();
    return m_rows.InsertTop(std::move(record), std::move(texts), false);
}

int32_t CSpecialAlarmList::AddExtendedAlarmRow(std::unique_ptr<model::VehiAlarmRecord> record) {
    if (!record) return 0;
    auto device = g_VMgrDevice.FindDeviceByIdno(record->DevIdno());
    // Returning here destroys the record, since the parameter owns it.
    if (!device) return 0;
    const QByteArray idno = device->GetIdnoText().toLocal8Bit();
    auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(std::string_view(idno.constData(), idno.size()));
    QStringList texts;
    texts << (vehicle ? vehicle->GetDisplayName() : AnsiToQString(record->DevIdno()))
          << model::LangText(kTextExtendedKind) << TimeText(record->AlarmTime()) << AnsiToQString(record->LongText());
    // The texts must be complete before this call, because the move leaves record empty.
    return Insert(std::move(record), std::move(texts));
}

int32_t CSpecialAlarmList::AddSpecialAlarmRow(std::unique_ptr<model::VehiAlarmRecord> record) {
    if (!record) return 0;
    auto device = g_VMgrDevice.FindDeviceByIdno(record->DevIdno());
    if (!device) return 0;
    // The vehicle is found by the device's id here, and the kind and text columns come from the
    // formatter instead of a set heading and the record's long text.
    auto vehicle = g_VehicleBaseMgr.FindVehicleByDevId(device->GetId());
    model::AlarmTextResult result;
    QString detail;
    model::FormatAlarmText(*record, result, detail, *device);
    QStringList texts;
    texts << (vehicle ? vehicle->GetDisplayName() : AnsiToQString(record->DevIdno())) << result.text
          << TimeText(record->AlarmTime()) << detail;
    return Insert(std::move(record), std::move(texts));
}
