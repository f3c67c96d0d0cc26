/*
 * Builds the fleet of one vehicle and the alarm records that the alarm tests share.
 */
#include "AlarmTestSupport.h"

#include "model/FleetDownload.h"
#include "model/VMgrDevice.h"
#include "model/VehicleBaseMgr.h"

namespace alarmtest {

void LoadFleet() {
    CFleetDownload download;
    download.AddVehicleRecord(modeltest::MakeVehicle({.id = 1, .idno = "V1", .name = "Bus 1", .channels = 4}).Span());
    // The device belongs to the vehicle through vehicleIdno, which must match the "V1" above;
    // MakeAlarm's default "D1" must match this device.
    download.AddDeviceRecord(
        modeltest::MakeDevice({.id = 1, .vehicleIdno = "V1", .idno = "D1", .channels = "1,2,3,4", .online = 1}).Span());
    // The records are only collected until this call puts them into the global managers.
    download.MergeInto(g_VehicleBaseMgr, g_VMgrDevice);
}

model::VehiAlarmRecord MakeAlarm(int16_t type, std::string_view key, bool validGps, std::string_view devIdno) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno(devIdno);
    record.SetText(model::alarm::kAlarmKey, model::alarm::kAlarmKeySize, key);
    record.SetI32(model::alarm::kAlarmTime, static_cast<int32_t>(modeltest::Packed(2026, 3, 4, 5, 6, 7)));
    if (validGps) {
        model::GpsRecord gps;
        gps.status1 = 1;
        gps.longitude = 113250000;
        gps.latitude = 22540000;
        record.SetGps(gps);
    }
    return record;
}

}  // namespace alarmtest
