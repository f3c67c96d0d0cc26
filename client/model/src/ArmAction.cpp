/*
 * Keeps one fixed-size alarm action record per vehicle id in a map, backed by a file of such
 * records and a second file holding a single default record. Load sets both paths and fills
 * memory, so no write can succeed before it has run or after Reset. A lookup goes from the
 * vehicle's own record to the stored default and then to one built in code. Changes go into memory
 * first and are then written as a whole file, which replaces the old one only on commit. If the
 * record file could not be read completely, saving it is blocked. The free functions translate
 * between record bytes and plain structs.
 */
#include "model/ArmAction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QSaveFile>

#include "model/MgrConfig.h"
#include "model/ModelRecords.h"
#include "model/RecordFileLog.h"
#include "model/VehicleBaseMgr.h"
#include "netcommon/CtrlHeader.h"
#include "platform/RegularFileReader.h"

CArmAction g_ArmAction;

using namespace model;

namespace {

// A record for every vehicle of the largest fleet (963 MB): read a record at a time, so only the map holds them.
constexpr size_t kMaxActionRecords = netcommon::kMaxFleetVehicles;
// The product is computed in 64 bits, whatever the width of size_t.
constexpr uint64_t kMaxActionFileBytes = uint64_t{kMaxActionRecords} * kAlarmActionSize;
// Records written at a time: the file is never held whole beside the map.
constexpr size_t kRecordsPerWrite = 64;
// 24 * 3600 - 1, which is 23:59:59 counted from midnight.
constexpr int32_t kLastSecondOfDay = 86399;
constexpr int32_t kBuiltInRepeats = 3;
constexpr uint16_t kBuiltInRecordSeconds = 30;
constexpr uint16_t kBuiltInCloseSeconds = 30;

// Stores the low byte first: 0x0102 becomes 02 01. The offset is not checked, so offset + 1 must
// lie inside the record.
void WriteU16(AlarmAction& record, size_t offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A short write counts as a failure. An empty batch passes, since 0 bytes asked for equal 0
// written; Save relies on that for its last call.
bool WriteAll(QSaveFile& file, const std::vector<uint8_t>& bytes) {
    return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

// QSaveFile collects the data apart from the target and replaces it on commit, so a failure on the
// way leaves the previous file intact. The path is empty before Load and after Reset, and then
// nothing is written.
bool WriteWhole(const QString& path, const uint8_t* data, size_t size) {
    if (path.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace

int32_t model::AlarmActionVehicleId(const AlarmAction& record) {
    return ReadI32(record, arm::kVehicleId);
}

// An index past the last item gives a default-constructed item instead of reading beyond the
// record.
AlarmActionItem model::ReadAlarmActionItem(const AlarmAction& record, size_t k) {
    if (k >= kAlarmActionItemCount) return {};
    return ReadAlarmActionItemBytes(
        std::span<const uint8_t>(record.data() + AlarmActionItemOffset(k), kAlarmActionItemSize));
}

AlarmActionItem model::ReadAlarmActionItemBytes(std::span<const uint8_t> bytes) {
    AlarmActionItem item;
    // The reads below use fixed offsets, so a span shorter than one item is turned away before any
    // of them.
    if (bytes.size() < kAlarmActionItemSize) return item;
    item.nPreview = ReadI32(bytes, arm::kOpenVideo);
    item.nChannelMask = ReadU32(bytes, arm::kChannelMask);
    item.nStream = ReadI32(bytes, arm::kStream);
    item.nSound = ReadI32(bytes, arm::kPlaySound);
    // Reads one byte less than the field holds, the same bound WriteAlarmActionItem keeps for the
    // terminating NUL.
    item.soundFile = std::string(ReadText(bytes, arm::kSoundFile, arm::kSoundFileSize - 1));
    item.nPlayCount = ReadI32(bytes, arm::kSoundRepeats);
    item.nMapLock = ReadI32(bytes, arm::kShowOnMap);
    item.nRecord = ReadI32(bytes, arm::kRecord);
    // The cast restores the unsigned value: 40000 is stored as 0x9C40, reads as -25536 and becomes
    // 40000 again.
    item.nRecordSeconds = static_cast<uint16_t>(ReadI16(bytes, arm::kRecordSeconds));
    item.nCloseVideo = ReadI32(bytes, arm::kCloseVideo);
    item.nCloseSeconds = static_cast<uint16_t>(ReadI16(bytes, arm::kCloseSeconds));
    return item;
}

// Overwrites the named fields only; any other bytes of the item keep their values. An index out of
// range changes nothing.
void model::WriteAlarmActionItem(AlarmAction& record, size_t k, const AlarmActionItem& item) {
    if (k >= kAlarmActionItemCount) return;
    std::span<uint8_t> bytes(record.data() + AlarmActionItemOffset(k), kAlarmActionItemSize);
    WriteI32(bytes, arm::kOpenVideo, item.nPreview);
    WriteU32(bytes, arm::kChannelMask, item.nChannelMask);
    WriteI32(bytes, arm::kStream, item.nStream);
    WriteI32(bytes, arm::kPlaySound, item.nSound);
    // At most 31 bytes and always a terminating NUL.
    WriteText(bytes, arm::kSoundFile, arm::kSoundFileSize,
              std::string_view(item.soundFile).substr(0, arm::kSoundFileSize - 1));
    WriteI32(bytes, arm::kSoundRepeats, item.nPlayCount);
    WriteI32(bytes, arm::kShowOnMap, item.nMapLock);
    WriteI32(bytes, arm::kRecord, item.nRecord);
    // Values above 32767 turn negative here but keep their bit pattern, which
    // ReadAlarmActionItemBytes casts back.
    WriteI16(bytes, arm::kRecordSeconds, static_cast<int16_t>(item.nRecordSeconds));
    WriteI32(bytes, arm::kCloseVideo, item.nCloseVideo);
    WriteI16(bytes, arm::kCloseSeconds, static_cast<int16_t>(item.nCloseSeconds));
}

AlarmActionHead model::ReadAlarmActionHead(const AlarmAction& record) {
    return {ReadI32(record, arm::kEnabled), ReadI32(record, arm::kStartSecond), ReadI32(record, arm::kEndSecond)};
}

// The vehicle id is not part of the head, so writing a head does not change whose record it is.
void model::WriteAlarmActionHead(AlarmAction& record, const AlarmActionHead& head) {
    WriteI32(record, arm::kEnabled, head.nArmed);
    WriteI32(record, arm::kStartSecond, head.nStartSecond);
    WriteI32(record, arm::kEndSecond, head.nEndSecond);
}

// Clearing the paths also stops writing: Save and SetDefault return false until Load has set them
// again.
void CArmAction::Reset() {
    m_records.clear();
    m_actionPath.clear();
    m_defaultPath.clear();
    m_default.fill(0);
    m_bHasDefault = false;
    m_bActionKept = false;
}

// Adds to what the map already holds and does not replace an id that is there, so reading fresh
// values again needs Reset first.
void CArmAction::Load() {
    QString folder = g_MgrConfig.GetAlarmActionDir();
    // The file name is appended directly, so the folder text has to end with its separator.
    m_actionPath = folder + QStringLiteral("action");
    m_defaultPath = folder + QStringLiteral("default");
    // Only regular files: a FIFO in their place would block the caller in open() for good.
    m_bActionKept = false;
    platform::CRegularFileReader actions(QFile::encodeName(m_actionPath).toStdString(), kMaxActionFileBytes);
    // An empty problem text means there is nothing to log and saving stays allowed.
    std::string problem = DescribeFileRead(actions.Result(), kMaxActionFileBytes);
    if (actions.Result() == platform::FileRead::kRead) {
        // A repeated id keeps the first; saves write ascending ids, so the end is where each goes.
        for (;;) {
            AlarmAction record;
            const size_t got = actions.Read(record.data(), kAlarmActionSize);
            if (got == kAlarmActionSize) {
                // With ascending ids the end hint makes each insertion constant time; ids out of
                // order are still placed correctly, just more slowly.
                m_records.try_emplace(m_records.end(), AlarmActionVehicleId(record), record);
                continue;
            }
            // Fewer bytes than a record end the loop in one of three ways: a read error, a partial
            // record, or a clean end with 0 bytes. A file of two records and 10 more bytes yields
            // both records and the "cut: 10 bytes" problem.
            if (actions.Result() != platform::FileRead::kRead)
                problem = DescribeFileRead(actions.Result(), kMaxActionFileBytes);
            else if (got > 0)
                problem = "cut: " + std::to_string(got) + " bytes after its last whole record";
            break;
        }
    }
    // What was read is not all the file holds: a save from it would lose the rest for good.
    if (!problem.empty()) {
        // Makes Save refuse until Reset or the next Load clears the flag. The records read so far
        // still serve Get.
        m_bActionKept = true;
        LogRecordFileProblem(m_actionPath, problem, RecordFileFate::kKept);
    }
    // The default is one record, replaced whole by the next SetDefault; a longer file gives its first record.
    platform::CRegularFileReader def(QFile::encodeName(m_defaultPath).toStdString(), UINT64_MAX);
    // No size limit is needed here, because at most one record is read however long the file is.
    problem = DescribeFileRead(def.Result(), UINT64_MAX);
    if (def.Result() == platform::FileRead::kRead) {
        AlarmAction record{};
        const size_t got = def.Read(record.data(), kAlarmActionSize);
        if (got == kAlarmActionSize) {
            // The member is assigned only from a whole record, so a partial read never reaches it.
            m_default = record;
            m_bHasDefault = true;
        } else if (def.Result() != platform::FileRead::kRead) {
            problem = DescribeFileRead(def.Result(), UINT64_MAX);
        } else {
            problem = "cut: " + std::to_string(got) + " bytes, less than a record";
        }
    }
    if (!problem.empty()) LogRecordFileProblem(m_defaultPath, problem, RecordFileFate::kIgnored);
}

// Rewrites the whole file from the map in ascending id order. Any false return leaves both the old
// file and the map as they were.
bool CArmAction::Save() {
    if (m_bActionKept || m_actionPath.isEmpty()) return false;
    // Load takes a record for every vehicle of the largest fleet and no more. Records stay when their vehicle leaves
    // the fleet, so at the bound they take the room of those that join: the fewest of them (lowest ids first) are
    // left out to make room, never a record of a vehicle in the fleet. When the fleet's own records pass the bound
    // the save is refused, and the file keeps what it held.
    const auto inFleet = [](int32_t nVehicleId) { return g_VehicleBaseMgr.FindVehicleById(nVehicleId) != nullptr; };
    const std::optional<std::vector<int32_t>> dropped = RecordsToLeaveOut(m_records, kMaxActionRecords, inFleet);
    if (!dropped) {
        LogRecordFileSaveRefused(m_actionPath, "more records of vehicles in the fleet than the " +
                                                   std::to_string(kMaxActionRecords) + " such a file can have");
        return false;
    }
    const std::vector<int32_t>& leftOut = *dropped;
    QSaveFile file(m_actionPath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(kRecordsPerWrite * kAlarmActionSize);
    // The map and the left-out ids both ascend, so one iterator moving forward finds every match.
    // With records 3, 5, 8, 9 and ids 5, 9 left out, 3 and 8 are written.
    auto skip = leftOut.begin();
    for (const auto& [id, record] : m_records) {
        if (skip != leftOut.end() && *skip == id) {
            ++skip;
            continue;
        }
        bytes.insert(bytes.end(), record.begin(), record.end());
        // Goes on collecting until 64 records are held: 130 records make two full writes here and
        // a last one of 2 after the loop.
        if (bytes.size() < kRecordsPerWrite * kAlarmActionSize) continue;
        if (!WriteAll(file, bytes)) {
            file.cancelWriting();
            return false;
        }
        bytes.clear();
    }
    if (!WriteAll(file, bytes)) {
        file.cancelWriting();
        return false;
    }
    // This is where the new content takes the place of the old file.
    if (!file.commit()) return false;
    if (!leftOut.empty()) {
        const std::string which = leftOut.size() == 1 ? "the record of vehicle " + std::to_string(leftOut.front())
                                                      : "the records of " + std::to_string(leftOut.size()) +
                                                            " vehicles (ids " + std::to_string(leftOut.front()) +
                                                            " to " + std::to_string(leftOut.back()) + ")";
        LogRecordFileSavedWithout(m_actionPath, which + ", no longer in the fleet, to stay within the " +
                                                    std::to_string(kMaxActionRecords) +
                                                    " records such a file can have");
        // The map gives up these records only after the commit, so a failed save loses none of
        // them and a successful one leaves map and file alike.
        for (const int32_t id : leftOut) m_records.erase(id);
    }
    return true;
}

// Picks exactly as many records as exceed the bound, lowest ids first, passing over vehicles in
// the fleet. With a bound of 4, ids 1 to 6 and a fleet of 1, 3 and 5, it returns 2 and 4, and 6
// stays. An empty list means everything fits; nullopt means too few records lie outside the fleet.
std::optional<std::vector<int32_t>> model::RecordsToLeaveOut(const std::map<int32_t, AlarmAction>& records,
                                                             size_t nMaxRecords,
                                                             const std::function<bool(int32_t)>& inFleet) {
    std::vector<int32_t> leftOut;
    if (records.size() <= nMaxRecords) return leftOut;
    const size_t nExcess = records.size() - nMaxRecords;
    for (auto it = records.begin(); it != records.end() && leftOut.size() < nExcess; ++it)
        if (!inFleet(it->first)) leftOut.push_back(it->first);
    if (leftOut.size() < nExcess) return std::nullopt;
    return leftOut;
}

// A default is handed out as it stands: its vehicle id field is not set to nVehicleId.
void CArmAction::Get(int32_t nVehicleId, AlarmAction& out) const {
    auto it = m_records.find(nVehicleId);
    if (it != m_records.end())
        out = it->second;
    else
        GetDefault(out);
}

// Stores a copy of the record under each id, replacing what was there. The id is written into the
// caller's record each time, so afterwards it carries the last one. A null pIds or a count of 0
// changes no record but still saves. The map keeps the new records even when Save returns false.
bool CArmAction::SetMany(const int32_t* pIds, int nCount, AlarmAction& record) {
    for (int i = 0; pIds && i < nCount; ++i) {
        WriteI32(record, arm::kVehicleId, pIds[i]);
        m_records.insert_or_assign(pIds[i], record);
    }
    return Save();
}

void CArmAction::GetDefault(AlarmAction& out) const {
    if (m_bHasDefault)
        out = m_default;
    else
        BuildBuiltInDefault(out);
}

// The new default takes effect in memory at once; the result tells only whether it reached the
// disk. A blocked record file does not matter here, since the default has its own file.
bool CArmAction::SetDefault(const AlarmAction& record) {
    m_default = record;
    m_bHasDefault = true;
    return WriteWhole(m_defaultPath, m_default.data(), m_default.size());
}

void CArmAction::InitItem(AlarmAction& record, size_t itemOffset, bool /*bOn*/, int32_t nShowOnMap) {
    // Refuses an item that would reach past the end of the record; one ending exactly there is
    // accepted.
    if (itemOffset + kAlarmActionItemSize > kAlarmActionSize) return;
    std::span<uint8_t> item(record.data() + itemOffset, kAlarmActionItemSize);
    WriteI32(item, 0, 0);
    WriteI32(item, arm::kOpenVideo, 0);
    WriteU32(item, arm::kChannelMask, 0);
    WriteI32(item, arm::kStream, 0);
    WriteI32(item, arm::kPlaySound, 0);
    // A NUL in the first byte makes the text empty; the rest of the field is left as it is.
    item[arm::kSoundFile] = 0;
    WriteI32(item, arm::kSoundRepeats, kBuiltInRepeats);
    WriteI32(item, arm::kShowOnMap, nShowOnMap);
    WriteI32(item, arm::kRecord, 0);
    // WriteU16 takes the whole record, so unlike the writes through the item span this offset must
    // include itemOffset.
    WriteU16(record, itemOffset + arm::kRecordSeconds, kBuiltInRecordSeconds);
    WriteI32(item, arm::kCloseVideo, 1);
    WriteU16(record, itemOffset + arm::kCloseSeconds, kBuiltInCloseSeconds);
}

void CArmAction::BuildBuiltInDefault(AlarmAction& out) {
    // Zeroing first gives every byte not set below a defined value, including any items past
    // kBuiltInItems.
    out.fill(0);
    WriteI32(out, arm::kVehicleId, 0);
    WriteI32(out, arm::kEnabled, 1);
    WriteI32(out, arm::kStartSecond, 0);
    WriteI32(out, arm::kEndSecond, kLastSecondOfDay);
    for (size_t k = 0; k < arm::kBuiltInItems; ++k) InitItem(out, AlarmActionItemOffset(k), true, 0);
}
