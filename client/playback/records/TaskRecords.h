#pragma once

// The server's records of download tasks, offline files and offline tasks, read and written field by field
// (little-endian; texts 8-bit in the process's code page, zero-padded), with the rules that fill them.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/WinTypes.h"

// One download task (688 bytes): the add command's, the query's and the list's record.
struct DloadTaskRecord {
    static constexpr size_t kSize = 688;
    int32_t taskId = 0;
    std::string vehicleIdno;  // at most 63 bytes
    int32_t channel = 99;     // 99 all channels
    int32_t recordType = 1;   // 1-5
    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    int32_t state = 0;
    std::string label;   // at most 256 bytes (a full field has no terminator)
    std::string remark;  // the same
    int32_t alarmTypes = 0;

    static std::optional<DloadTaskRecord> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kSize> Write() const;
};

// The alarm-type mask a new task carries: the ticked bits for record types 4 and 5, else 0.
int32_t TaskAlarmMask(int32_t recordType, int32_t tickedBits);

// Paging of the task list by 20 rows: the page count, and whether the previous and next buttons are on.
struct TaskPaging {
    int pages = 0;
    bool previous = false;
    bool next = false;
    int firstRowNumber = 1;  // running number of the page's first row
};
TaskPaging PageTasks(int total, int page);

// The description that goes up with an offline file (232 bytes).
struct OflFileInfo {
    static constexpr size_t kSize = 232;
    std::string name;  // at most 63 bytes
    int32_t sizeBytes = 0;
    std::string md5;  // hexadecimal text, at most 40 bytes
    int32_t fileClass = 2;
    uint8_t devKind = 0, devSubType = 0, devType = 0, devNumber = 0;
    std::string version;  // "number,name", at most 116 bytes

    static std::optional<OflFileInfo> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kSize> Write() const;
};

// One file as the server lists it (256 bytes).
struct OflFileRecord {
    static constexpr size_t kSize = 256;
    int32_t fileId = 0;
    OflFileInfo info;
    SYSTEMTIME time{};

    static std::optional<OflFileRecord> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kSize> Write() const;
};

// A device's offline task (100 bytes).
struct OflTaskRecord {
    static constexpr size_t kSize = 100;
    int32_t taskId = 0;
    std::string devIdno;  // at most 39 bytes
    int32_t fileClass = 0;
    int32_t fileId = 0;
    SYSTEMTIME time{};  // year 0: none
    std::array<uint8_t, 32> rest{};

    static std::optional<OflTaskRecord> Parse(std::span<const uint8_t> bytes);
    std::array<uint8_t, kSize> Write() const;
};

// What the offline-task request delivers: the task, then its file (356 bytes).
struct OflTaskReply {
    static constexpr size_t kSize = OflTaskRecord::kSize + OflFileRecord::kSize;
    OflTaskRecord task;
    OflFileRecord file;

    static std::optional<OflTaskReply> Parse(std::span<const uint8_t> bytes);
};

// The upload's name: the part of the local path after its last '/' or '\', cut to 63 bytes of 8-bit text;
// empty for a path without a separator.
std::string OflUploadName(const QString& localPath);
// "number,name" of the version text as (name, number); without a comma all of it is the number.
std::pair<QString, QString> SplitVersionText(const QString& text);
// The offline-file list's default period: seven days before now at 00:00:00 to today at 23:59:59.
std::pair<QDateTime, QDateTime> OflDefaultPeriod(const QDateTime& now);
