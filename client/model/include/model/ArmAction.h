#pragma once

// Alarm linkage settings: per vehicle and alarm type, what the client does on its own when an alarm
// arrives. One 4816-byte record per vehicle id in "action", one default record in "default", both in the
// per-user AlarmAction folder. Saves write a temporary file and rename it over the old one. An "action" that Load
// could not take whole (not a regular file, larger than the largest fleet's records, unreadable, or cut inside
// a record) is logged and kept as it is: saves leave it alone and report failure, so the records the map lacks
// are not lost. A save never writes more records than Load takes: past that bound it leaves out records of vehicles
// no longer in the fleet, or is refused when the fleet's own records pass it. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "foundation/StaticObject.h"

namespace model {

constexpr size_t kAlarmActionItemSize = 100;
constexpr size_t kAlarmActionItemCount = 48;
constexpr size_t kAlarmActionItemsOffset = 16;
constexpr size_t kAlarmActionSize = 4816;
static_assert(kAlarmActionItemsOffset + kAlarmActionItemCount * kAlarmActionItemSize == kAlarmActionSize);

// Field offsets of the record head and of an item (relative to the item).
namespace arm {
constexpr size_t kVehicleId = 0;
constexpr size_t kEnabled = 4;
constexpr size_t kStartSecond = 8;
constexpr size_t kEndSecond = 12;
constexpr size_t kOpenVideo = 4;
constexpr size_t kChannelMask = 8;
constexpr size_t kStream = 12;
constexpr size_t kPlaySound = 16;
constexpr size_t kSoundFile = 20;
constexpr size_t kSoundFileSize = 32;
constexpr size_t kSoundRepeats = 52;
constexpr size_t kShowOnMap = 60;
constexpr size_t kRecord = 64;
constexpr size_t kRecordSeconds = 68;  // uint16
constexpr size_t kCloseVideo = 72;
constexpr size_t kCloseSeconds = 76;  // uint16
constexpr size_t kBuiltInItems = 40;  // items 0..39 get the built-in values, 40..47 stay zero
}  // namespace arm

// The record as the files hold it; fields are read and written with the little-endian helpers.
using AlarmAction = std::array<uint8_t, kAlarmActionSize>;

int32_t AlarmActionVehicleId(const AlarmAction& record);

// The fields of one item that the linkage windows and the alarm dispatch use; the sound file is 8-bit text
// in the thread code page, at most 31 bytes.
struct AlarmActionItem {
    int32_t nPreview = 0;
    uint32_t nChannelMask = 0;  // bit n = channel n + 1
    int32_t nStream = 0;
    int32_t nSound = 0;
    std::string soundFile;
    int32_t nPlayCount = 0;
    int32_t nMapLock = 0;
    int32_t nRecord = 0;
    uint16_t nRecordSeconds = 0;
    int32_t nCloseVideo = 0;
    uint16_t nCloseSeconds = 0;
    bool operator==(const AlarmActionItem&) const = default;
};
// Item k (0..47); an empty item for a slot outside the record.
AlarmActionItem ReadAlarmActionItem(const AlarmAction& record, size_t k);
// One item on its own (an alarm plug-in fills one); an empty item when fewer than its bytes are given.
AlarmActionItem ReadAlarmActionItemBytes(std::span<const uint8_t> bytes);
// Writes the fields above into item k and leaves its other bytes alone; nothing for a slot outside.
void WriteAlarmActionItem(AlarmAction& record, size_t k, const AlarmActionItem& item);

// The record head: armed flag and armed window (seconds of the day).
struct AlarmActionHead {
    int32_t nArmed = 0;
    int32_t nStartSecond = 0;
    int32_t nEndSecond = 0;
};
AlarmActionHead ReadAlarmActionHead(const AlarmAction& record);
void WriteAlarmActionHead(AlarmAction& record, const AlarmActionHead& head);
// The records a save leaves out so that it writes no more than nMaxRecords: the fewest of those whose vehicle is not
// in the fleet, lowest ids first; none when all fit. Nothing when even without all of those the records of vehicles
// in the fleet would not fit (the save is refused).
std::optional<std::vector<int32_t>> RecordsToLeaveOut(const std::map<int32_t, AlarmAction>& records, size_t nMaxRecords,
                                                      const std::function<bool(int32_t)>& inFleet);
// Offset of item k (0..47) inside the record.
constexpr size_t AlarmActionItemOffset(size_t k) {
    return kAlarmActionItemsOffset + k * kAlarmActionItemSize;
}

}  // namespace model

class CArmAction : public CStaticObject<CArmAction> {
public:
    // Builds both paths from g_MgrConfig's alarm-action folder and reads the files. Does not clear the map.
    void Load();
    // False when "action" could not be written, is kept because the last Load could not take it whole, or would
    // hold more records of vehicles in the fleet than Load takes (the old file stays whole either way; the map
    // keeps the change). Records of vehicles no longer in the fleet are left out, lowest ids first, as far as the
    // bound needs (logged, and gone from the map once the file is written).
    bool Save();
    void Get(int32_t nVehicleId, model::AlarmAction& out) const;
    // Stores a copy under each id (the record's first value set to that id), then Save; Save's result.
    bool SetMany(const int32_t* pIds, int nCount, model::AlarmAction& record);
    void GetDefault(model::AlarmAction& out) const;
    bool SetDefault(const model::AlarmAction& record);
    // The built-in values of one item (starting at itemOffset inside the record); bOn is not used.
    static void InitItem(model::AlarmAction& record, size_t itemOffset, bool bOn, int32_t nShowOnMap);
    static void BuildBuiltInDefault(model::AlarmAction& out);

    // Back to the state at start (no records, no paths, no stored default).
    void Reset();
    const std::map<int32_t, model::AlarmAction>& Records() const { return m_records; }

private:
    std::map<int32_t, model::AlarmAction> m_records;
    QString m_actionPath;
    QString m_defaultPath;
    model::AlarmAction m_default{};
    bool m_bHasDefault = false;
    bool m_bActionKept = false;  // the last Load did not take "action" whole: saves leave it alone
};

extern CArmAction g_ArmAction;
