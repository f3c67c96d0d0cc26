/*
 * Pairs the start codes of alarms with their end codes and keeps a delivered alarm as raw bytes
 * that are read on demand. Parse and Make fix the size of the buffer by the alarm type, and Gps
 * and VehicleChange rely on that size when they cut their parts out of it. The way back from end
 * to start reuses the way forth, so pairs 50 apart are listed once.
 */
#include "model/AlarmRecord.h"

#include <algorithm>

namespace model {

int AlarmEndCodeOf(int startCode) {
    const int c = startCode;
    if ((c >= 1 && c <= 15) || (c >= 18 && c <= 34) || (c >= 41 && c <= 44) || c == 49 || (c >= 200 && c <= 219) ||
        (c >= 300 && c <= 307))
        return c + 50;
    if (c == 46 || c == 47) return c + 40;
    if (c == 16) return 66;
    if (c == 151 || c == 153 || c == 155 || c == 157 || c == 159 || c == 162) return c + 1;
    return 0;
}

int AlarmStartCodeOf(int endCode) {
    const int c = endCode;
    if (c == 86 || c == 87) return c - 40;
    if (c == 66) return 16;
    if (c == 152 || c == 154 || c == 156 || c == 158 || c == 160 || c == 163) return c - 1;
    // Tries the usual distance and confirms it forwards: 70 gives 20, whose end is 70, while 67
    // gives 17, which has no end code, so 0.
    if (c > 50 && AlarmEndCodeOf(c - 50) == c) return c - 50;
    return 0;
}

std::optional<VehiAlarmRecord> VehiAlarmRecord::Parse(std::span<const uint8_t> delivery) {
    if (delivery.size() < kVehiAlarmRecordSize) return std::nullopt;
    const int16_t type = ReadI16(delivery, alarm::kAlarmType);
    size_t size = kVehiAlarmRecordSize;
    if (type == alarmtype::kLongText) {
        if (delivery.size() < kVehiAlarmRecordSize132) return std::nullopt;
        size = kVehiAlarmRecordSize132;
    } else if (type == alarmtype::kVehicleChange && delivery.size() >= kVehiAlarmRecordSize131) {
        size = kVehiAlarmRecordSize131;
    }
    VehiAlarmRecord record;
    // Bytes beyond the chosen size are dropped. A vehicle change of base size is accepted too;
    // VehicleChange then returns nothing.
    record.m_bytes.assign(delivery.begin(), delivery.begin() + static_cast<std::ptrdiff_t>(size));
    return record;
}

VehiAlarmRecord VehiAlarmRecord::Make(int16_t alarmType) {
    VehiAlarmRecord record;
    record.m_bytes.assign(alarmType == alarmtype::kLongText ? kVehiAlarmRecordSize132 : kVehiAlarmRecordSize, 0);
    record.SetAlarmType(alarmType);
    return record;
}

GpsRecord VehiAlarmRecord::Gps() const {
    // Needs the base size, which both Parse and Make provide.
    return *GpsRecord::Read(std::span<const uint8_t>(m_bytes).subspan(alarm::kGps));
}

std::optional<DevChangeVehicle> VehiAlarmRecord::VehicleChange() const {
    if (AlarmType() != alarmtype::kVehicleChange || m_bytes.size() < kVehiAlarmRecordSize131) return std::nullopt;
    return ParseRecord<DevChangeVehicle>(std::span<const uint8_t>(m_bytes).subspan(kVehiAlarmRecordSize));
}

}  // namespace model
