#pragma once

// The alarm record of a vehicle (VehiAlarmRecord) as the vehicle-alarm subscription delivers it, and the
// vocabulary of alarm type codes: which codes exist and how a code that starts an alarm pairs with the code
// that ends it.
//
// The record is kept as its delivered bytes (748 in the base form, 1180 for type 132, 1420 for type 131)
// and read field by field, little-endian; texts never read past their field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QString>

#include "model/ModelRecords.h"

namespace model {

constexpr size_t kVehiAlarmRecordSize = 748;
constexpr size_t kVehiAlarmRecordSize132 = 1180;
constexpr size_t kVehiAlarmRecordSize131 = kVehiAlarmRecordSize + kDevChangeVehicleSize;  // 1420

namespace alarm {
constexpr size_t kDevIdno = 0;
constexpr size_t kDevIdnoSize = 32;
constexpr size_t kAlarmKey = 32;
constexpr size_t kAlarmKeySize = 36;
constexpr size_t kGps = 68;
constexpr size_t kAlarmTime = 140;
constexpr size_t kAlarmType = 144;
constexpr size_t kSubType = 146;
constexpr size_t kParam1 = 148;
constexpr size_t kParam2 = 152;
constexpr size_t kParam3 = 156;
constexpr size_t kParam4 = 160;
constexpr size_t kText1 = 164;
constexpr size_t kText1Size = 256;
constexpr size_t kSubType2 = 420;
constexpr size_t kSubType3 = 422;
constexpr size_t kReserved = 424;
constexpr size_t kText2 = 428;
constexpr size_t kText2Size = 320;
// Inside the second text: whether the operator handled the alarm (1) or not (0).
constexpr size_t kHandledFlag = 687;
// Type 132: a long text from the place of Param3 on.
constexpr size_t kLongText = 156;
constexpr size_t kLongTextSize = 1024;
// The body handed to the formatters and the alarm plug-in starts after the device IDNO.
constexpr size_t kBody = 32;
static_assert(kGps + kGpsRecordSize == kAlarmTime);
static_assert(kText1 + kText1Size == kSubType2);
static_assert(kText2 + kText2Size == kVehiAlarmRecordSize);
static_assert(kLongText + kLongTextSize == kVehiAlarmRecordSize132);
}  // namespace alarm

// Alarm type codes that the model names.
namespace alarmtype {
constexpr int kOnline = 17;
constexpr int kOffline = 67;
constexpr int kNoPosition = 45;
constexpr int kDurationState = 11;
constexpr int kStatusBit7 = 18;
constexpr int kFirstDisk = 39;
constexpr int kSecondDisk = 40;
constexpr int kVehicleChange = 131;
constexpr int kLongText = 132;
constexpr int kPlugin = 113;
constexpr int kLastVideoCode = 357;
}  // namespace alarmtype

// The end code of an alarm that starts with this code; 0 when the code starts no alarm.
int AlarmEndCodeOf(int startCode);
// The start code of an alarm that this code ends; 0 when the code ends no alarm.
int AlarmStartCodeOf(int endCode);
inline bool IsAlarmStartCode(int code) {
    return AlarmEndCodeOf(code) != 0;
}
inline bool IsAlarmEndCode(int code) {
    return AlarmStartCodeOf(code) != 0;
}

class VehiAlarmRecord {
public:
    // A record from a delivery: nothing when it is shorter than 748 bytes, or than 1180 bytes for type
    // 132. Longer deliveries keep 748 bytes (1180 for type 132, 1420 for type 131 when all of them came).
    static std::optional<VehiAlarmRecord> Parse(std::span<const uint8_t> delivery);
    // A zeroed base record of the type (for building records).
    static VehiAlarmRecord Make(int16_t alarmType);

    std::span<const uint8_t> Bytes() const { return m_bytes; }
    // The record from offset 32 on: what the formatters' callers and the alarm plug-in are handed.
    std::span<const uint8_t> Body() const { return std::span<const uint8_t>(m_bytes).subspan(alarm::kBody); }

    std::string_view DevIdno() const { return Text(alarm::kDevIdno, alarm::kDevIdnoSize); }
    std::string_view AlarmKey() const { return Text(alarm::kAlarmKey, alarm::kAlarmKeySize); }
    GpsRecord Gps() const;
    uint32_t AlarmTime() const { return ReadU32(m_bytes, alarm::kAlarmTime); }
    int16_t AlarmType() const { return ReadI16(m_bytes, alarm::kAlarmType); }
    int16_t SubType() const { return ReadI16(m_bytes, alarm::kSubType); }
    int32_t Param1() const { return ReadI32(m_bytes, alarm::kParam1); }
    int32_t Param2() const { return ReadI32(m_bytes, alarm::kParam2); }
    // Type 132 has no Param3, Param4, Text1, SubType2, SubType3 or Text2: they read as 0 or empty.
    int32_t Param3() const { return IsLongForm() ? 0 : ReadI32(m_bytes, alarm::kParam3); }
    int32_t Param4() const { return IsLongForm() ? 0 : ReadI32(m_bytes, alarm::kParam4); }
    std::string_view Text1() const {
        return IsLongForm() ? std::string_view() : Text(alarm::kText1, alarm::kText1Size);
    }
    int16_t SubType2() const { return IsLongForm() ? int16_t(0) : ReadI16(m_bytes, alarm::kSubType2); }
    int16_t SubType3() const { return IsLongForm() ? int16_t(0) : ReadI16(m_bytes, alarm::kSubType3); }
    std::string_view Text2() const {
        return IsLongForm() ? std::string_view() : Text(alarm::kText2, alarm::kText2Size);
    }
    // Type 132: the 1024-byte text at offset 156; empty for other types.
    std::string_view LongText() const {
        return IsLongForm() ? Text(alarm::kLongText, alarm::kLongTextSize) : std::string_view();
    }
    // The second packed time at offset 424 (the time a marker shows).
    uint32_t SecondTime() const { return ReadU32(m_bytes, alarm::kReserved); }
    uint8_t HandledFlag() const { return m_bytes[alarm::kHandledFlag]; }
    void SetHandledFlag(uint8_t flag) { m_bytes[alarm::kHandledFlag] = flag; }
    // Type 131 delivered with its extension: the vehicle-change record after the base record.
    std::optional<DevChangeVehicle> VehicleChange() const;

    // Builders (tests and the simulated server); writes outside the record are ignored.
    void SetDevIdno(std::string_view idno) { WriteText(m_bytes, alarm::kDevIdno, alarm::kDevIdnoSize, idno); }
    void SetGps(const GpsRecord& gps) { gps.Write(std::span<uint8_t>(m_bytes).subspan(alarm::kGps)); }
    void SetAlarmType(int16_t type) { WriteI16(m_bytes, alarm::kAlarmType, type); }
    void SetI16(size_t offset, int16_t value) { WriteI16(m_bytes, offset, value); }
    void SetI32(size_t offset, int32_t value) { WriteI32(m_bytes, offset, value); }
    void SetText(size_t offset, size_t width, std::string_view text) { WriteText(m_bytes, offset, width, text); }

private:
    bool IsLongForm() const { return AlarmType() == alarmtype::kLongText; }
    std::string_view Text(size_t offset, size_t width) const { return ReadText(m_bytes, offset, width); }

    std::vector<uint8_t> m_bytes;
};

}  // namespace model
