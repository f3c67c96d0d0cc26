#pragma once

// Alarm records of the fleet's bus for the dispatch's tests, as the subscription hands them over.

#include <cstdint>
#include <memory>

#include "alarm/dispatch/SubVehiAlarm.h"
#include "model/AlarmRecord.h"

namespace dispatchtest {

inline constexpr const char* kDevice = "D20001";  // BUS-101's main device

inline model::VehiAlarmRecord Alarm(int16_t type, int16_t subType = 0, const char* device = kDevice) {
    model::VehiAlarmRecord record = model::VehiAlarmRecord::Make(type);
    record.SetDevIdno(device);
    record.SetI16(model::alarm::kSubType, subType);
    return record;
}

inline std::unique_ptr<AlarmCopy> Copy(const model::VehiAlarmRecord& record, size_t size = 748) {
    auto copy = std::make_unique<AlarmCopy>(record.Bytes().begin(), record.Bytes().end());
    copy->resize(size);
    return copy;
}

}  // namespace dispatchtest
