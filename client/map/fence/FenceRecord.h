#pragma once

// The device fence record (604 bytes, little-endian) that the fence download delivers and the set and delete
// requests carry. Kept as its bytes so that the fields the client does not use go back to the server exactly
// as they came; the accessors name the fields the windows read and write.

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ModelRecords.h"

namespace fence {

constexpr size_t kFenceRecordSize = 604;
constexpr size_t kFenceDeviceEntrySize = 32;

namespace field {
constexpr size_t kId = 0;
constexpr size_t kDevIdno = 4;
constexpr size_t kDevIdnoSize = 40;
constexpr size_t kAreaId = 44;
constexpr size_t kAreaAlarm = 48;
constexpr size_t kSpeedAlarm = 52;
constexpr size_t kMaxSpeed = 56;
constexpr size_t kMinSpeed = 60;
constexpr size_t kParkAlarm = 64;
constexpr size_t kParkDelay = 68;
constexpr size_t kArmBegin = 76;
constexpr size_t kArmEnd = 80;
constexpr size_t kPreWarnSpeed = 84;
constexpr size_t kOverSpeedPrompt = 92;
constexpr size_t kPreWarnPrompt = 220;
constexpr size_t kLowSpeedPrompt = 348;
constexpr size_t kPromptSize = 128;
}  // namespace field
static_assert(field::kLowSpeedPrompt + 2 * field::kPromptSize == kFenceRecordSize);

struct FenceRecord : model::ByteRecord<kFenceRecordSize> {
    int32_t Id() const { return I32(field::kId); }
    std::string DevIdno() const { return std::string(Text(field::kDevIdno, field::kDevIdnoSize)); }
    int32_t AreaId() const { return I32(field::kAreaId); }
    int32_t AreaAlarm() const { return I32(field::kAreaAlarm); }
    int32_t SpeedAlarm() const { return I32(field::kSpeedAlarm); }
    int32_t MaxSpeed() const { return I32(field::kMaxSpeed); }
    int32_t MinSpeed() const { return I32(field::kMinSpeed); }
    int32_t ParkAlarm() const { return I32(field::kParkAlarm); }
    int32_t ParkDelay() const { return I32(field::kParkDelay); }
    int32_t ArmBegin() const { return I32(field::kArmBegin); }
    int32_t ArmEnd() const { return I32(field::kArmEnd); }
    int32_t PreWarnSpeed() const { return I32(field::kPreWarnSpeed); }
    // The spoken prompts: 8-bit texts in the ANSI code page, as the devices play them.
    QString Prompt(size_t offset) const;
    // Writes a prompt cut to 127 bytes at a character boundary, so that a NUL always ends it.
    void SetPrompt(size_t offset, const QString& text);
};

// Time of day of a fence's arm time: "%02d:%02d:%02d" of the seconds of the day.
QString FormatTimeOfDay(int32_t seconds);

// One 32-byte device entry of the set request: the text copied as a bounded string copy (zero-padded, no
// terminator when the text has 32 or more characters).
using FenceDeviceEntry = std::array<char, kFenceDeviceEntrySize>;
FenceDeviceEntry MakeDeviceEntry(std::string_view idno);

}  // namespace fence
