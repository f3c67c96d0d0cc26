/*
 * Converts task and file records between structs and fixed-size byte layouts, and holds a few
 * small rules for paging, names and periods. Each Parse refuses input shorter than the record,
 * ignores bytes beyond it and reads at fixed offsets; each Write fills a zeroed array at the same
 * offsets, so the two must be changed together. Larger records embed smaller ones: a reply is a
 * task record followed by a file record, which itself contains a file info.
 */
#include "playback/records/TaskRecords.h"

#include <algorithm>
#include <cstring>

#include "netcommon/Wire.h"
#include "platform/CodePage.h"

namespace {

using netcommon::ReadU16;
using netcommon::ReadU32;
using netcommon::WriteU16;
using netcommon::WriteU32;

int32_t ReadI32(const uint8_t* p) {
    return static_cast<int32_t>(ReadU32(p));
}
void WriteI32(uint8_t* p, int32_t v) {
    WriteU32(p, static_cast<uint32_t>(v));
}

std::string ReadField(const uint8_t* p, size_t width) {
    return std::string(platform::FieldText(p, width));
}
// Copies at most maxBytes of the text into the zeroed field.
void WriteField(uint8_t* p, size_t maxBytes, const std::string& text) {
    std::memcpy(p, text.data(), std::min(maxBytes, text.size()));
}

// Eight 16-bit words, 16 bytes in all, in SYSTEMTIME order: the day of the week stands between
// month and day. The values are not checked for being a real date.
SYSTEMTIME ReadTime(const uint8_t* p) {
    SYSTEMTIME t;
    t.wYear = ReadU16(p);
    t.wMonth = ReadU16(p + 2);
    t.wDayOfWeek = ReadU16(p + 4);
    t.wDay = ReadU16(p + 6);
    t.wHour = ReadU16(p + 8);
    t.wMinute = ReadU16(p + 10);
    t.wSecond = ReadU16(p + 12);
    t.wMilliseconds = ReadU16(p + 14);
    return t;
}
void WriteTime(uint8_t* p, const SYSTEMTIME& t) {
    const WORD words[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) WriteU16(p + i * 2, words[i]);
}

}  // namespace

std::optional<DloadTaskRecord> DloadTaskRecord::Parse(std::span<const uint8_t> bytes) {
    // The fields end at 624 + 4 = 628. The last 60 bytes must be present but are not read, and
    // Write leaves them zero, so they do not survive a round trip.
    static_assert(kSize == 628 + 60);
    if (bytes.size() < kSize) return std::nullopt;
    const uint8_t* p = bytes.data();
    DloadTaskRecord r;
    r.taskId = ReadI32(p);
    r.vehicleIdno = ReadField(p + 4, 64);
    r.channel = ReadI32(p + 68);
    r.recordType = ReadI32(p + 72);
    r.begin = ReadTime(p + 76);
    r.end = ReadTime(p + 92);
    r.state = ReadI32(p + 108);
    r.label = ReadField(p + 112, 256);
    r.remark = ReadField(p + 368, 256);
    r.alarmTypes = ReadI32(p + 624);
    return r;
}

std::array<uint8_t, DloadTaskRecord::kSize> DloadTaskRecord::Write() const {
    std::array<uint8_t, kSize> out{};
    uint8_t* p = out.data();
    WriteI32(p, taskId);
    // 63 of the 64 bytes at most, so a zero always follows the text. Label and remark below may
    // fill their 256 bytes with no zero at the end.
    WriteField(p + 4, 63, vehicleIdno);
    WriteI32(p + 68, channel);
    WriteI32(p + 72, recordType);
    WriteTime(p + 76, begin);
    WriteTime(p + 92, end);
    WriteI32(p + 108, state);
    WriteField(p + 112, 256, label);
    WriteField(p + 368, 256, remark);
    WriteI32(p + 624, alarmTypes);
    return out;
}

int32_t TaskAlarmMask(int32_t recordType, int32_t tickedBits) {
    // Only record types 4 and 5 carry the ticked bits: type 4 with bits 6 gives 6, type 1 with the
    // same bits gives 0.
    return recordType == 4 || recordType == 5 ? tickedBits : 0;
}

TaskPaging PageTasks(int total, int page) {
    TaskPaging paging;
    // Pages hold 20 tasks and count from 0. 41 tasks make (41 + 19) / 20 = 3 pages; page 2 then
    // has a previous page, no next one, and starts at row number 41. The page is not clamped to
    // the total.
    paging.pages = total > 0 ? (total + 19) / 20 : 0;
    paging.previous = page > 0 && paging.pages > 0;
    paging.next = page + 1 < paging.pages;
    paging.firstRowNumber = page * 20 + 1;
    return paging;
}

std::optional<OflFileInfo> OflFileInfo::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSize) return std::nullopt;
    const uint8_t* p = bytes.data();
    OflFileInfo r;
    r.name = ReadField(p, 64);
    r.sizeBytes = ReadI32(p + 64);
    r.md5 = ReadField(p + 68, 40);
    r.fileClass = ReadI32(p + 108);
    r.devKind = p[112];
    r.devSubType = p[113];
    r.devType = p[114];
    r.devNumber = p[115];
    r.version = ReadField(p + 116, 116);
    return r;
}

std::array<uint8_t, OflFileInfo::kSize> OflFileInfo::Write() const {
    static_assert(kSize == 116 + 116);
    std::array<uint8_t, kSize> out{};
    uint8_t* p = out.data();
    WriteField(p, 63, name);
    WriteI32(p + 64, sizeBytes);
    WriteField(p + 68, 40, md5);
    WriteI32(p + 108, fileClass);
    p[112] = devKind;
    p[113] = devSubType;
    p[114] = devType;
    p[115] = devNumber;
    WriteField(p + 116, 116, version);
    return out;
}

std::optional<OflFileRecord> OflFileRecord::Parse(std::span<const uint8_t> bytes) {
    static_assert(kSize == 240 + 16);
    if (bytes.size() < kSize) return std::nullopt;
    OflFileRecord r;
    r.fileId = ReadI32(bytes.data());
    // The optional can be dereferenced untested, since the subspan has exactly the size Parse asks
    // for. The info ends at 4 + 232 = 236; the 4 bytes up to the time at 240 are skipped here and
    // written as zero.
    r.info = *OflFileInfo::Parse(bytes.subspan(4, OflFileInfo::kSize));
    r.time = ReadTime(bytes.data() + 240);
    return r;
}

std::array<uint8_t, OflFileRecord::kSize> OflFileRecord::Write() const {
    std::array<uint8_t, kSize> out{};
    WriteI32(out.data(), fileId);
    const auto infoBytes = info.Write();
    std::copy(infoBytes.begin(), infoBytes.end(), out.begin() + 4);
    WriteTime(out.data() + 240, time);
    return out;
}

std::optional<OflTaskRecord> OflTaskRecord::Parse(std::span<const uint8_t> bytes) {
    static_assert(kSize == 68 + 32);
    if (bytes.size() < kSize) return std::nullopt;
    const uint8_t* p = bytes.data();
    OflTaskRecord r;
    r.taskId = ReadI32(p);
    r.devIdno = ReadField(p + 4, 40);
    r.fileClass = ReadI32(p + 44);
    r.fileId = ReadI32(p + 48);
    r.time = ReadTime(p + 52);
    // The last 32 bytes are carried as they are, so reading and writing a task does not lose them.
    std::copy(p + 68, p + kSize, r.rest.begin());
    return r;
}

std::array<uint8_t, OflTaskRecord::kSize> OflTaskRecord::Write() const {
    std::array<uint8_t, kSize> out{};
    uint8_t* p = out.data();
    WriteI32(p, taskId);
    WriteField(p + 4, 39, devIdno);
    WriteI32(p + 44, fileClass);
    WriteI32(p + 48, fileId);
    WriteTime(p + 52, time);
    std::copy(rest.begin(), rest.end(), out.begin() + 68);
    return out;
}

std::optional<OflTaskReply> OflTaskReply::Parse(std::span<const uint8_t> bytes) {
    static_assert(kSize == 356);
    if (bytes.size() < kSize) return std::nullopt;
    OflTaskReply r;
    // The size check above covers both parts, 100 + 256 = 356, so neither Parse can refuse.
    r.task = *OflTaskRecord::Parse(bytes.first(OflTaskRecord::kSize));
    r.file = *OflFileRecord::Parse(bytes.subspan(OflTaskRecord::kSize, OflFileRecord::kSize));
    return r;
}

std::string OflUploadName(const QString& localPath) {
    QString path = localPath;
    path.replace(u'\\', u'/');
    const qsizetype cut = path.lastIndexOf(u'/');
    // A path without any separator gives an empty name, even if it is a plain file name;
    // C:\fw\a.bin gives a.bin.
    if (cut < 0) return {};
    const std::string name = platform::Utf8ToAnsi(path.mid(cut + 1).toStdString());
    // As wide as the name field of OflFileInfo, which bounds the name to what that record can
    // hold.
    char field[64] = {};
    platform::CopyAnsiBounded(field, sizeof field, name);
    return field;
}

std::pair<QString, QString> SplitVersionText(const QString& text) {
    // Only the first comma splits, and the parts come back swapped: "a,b,c" gives "b,c" and "a".
    // Without a comma the whole text is the second part.
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) return {QString(), text};
    return {text.mid(comma + 1), text.left(comma)};
}

std::pair<QDateTime, QDateTime> OflDefaultPeriod(const QDateTime& now) {
    const QDate today = now.date();
    // Whole days, whatever the time of now: on the 10th the period runs from the 3rd at 00:00:00
    // to the 10th at 23:59:59, eight calendar days.
    return {QDateTime(today.addDays(-7), QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59))};
}
