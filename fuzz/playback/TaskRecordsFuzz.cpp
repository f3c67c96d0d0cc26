// Reads the input as one of the server's task records, as the task windows receive them: a download task (the
// query's rows), an offline file (the file list's rows) or an offline task with its file (the task read); then
// writes the record back and reads it again, the way a row goes back to the server.
//
// Input: byte 0 % 3 chooses the record (0: download task, 1: offline file, 2: offline task reply); the rest are
// the record's bytes (a record is read from the first bytes of a longer input, as the windows hand on a whole
// reply).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "playback/records/TaskRecords.h"

namespace {

bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// A text written back keeps its head: cut to the field's limit, never anything else.
void CheckText(const std::string& written, const std::string& read, size_t field, size_t limit) {
    Check(read.size() <= field && read.find('\0') == std::string::npos);
    Check(written.size() <= limit && read.compare(0, written.size(), written) == 0);
}

void CheckInfo(const OflFileInfo& read, const OflFileInfo& back) {
    CheckText(back.name, read.name, 64, 63);
    CheckText(back.md5, read.md5, 40, 40);
    CheckText(back.version, read.version, 116, 116);
    Check(back.sizeBytes == read.sizeBytes && back.fileClass == read.fileClass && back.devKind == read.devKind &&
          back.devSubType == read.devSubType && back.devType == read.devType && back.devNumber == read.devNumber);
    volatile auto sink = SplitVersionText(QString::fromStdString(read.version)).first.size();
    (void)sink;
}

void FileRecord(std::span<const uint8_t> in) {
    const auto read = OflFileRecord::Parse(in);
    Check(read.has_value() == (in.size() >= OflFileRecord::kSize));
    if (!read) return;
    const auto back = OflFileRecord::Parse(read->Write());
    Check(back && back->fileId == read->fileId && SameTime(back->time, read->time));
    CheckInfo(read->info, back->info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::span<const uint8_t> in(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const auto read = DloadTaskRecord::Parse(in);
            Check(read.has_value() == (in.size() >= DloadTaskRecord::kSize));
            if (!read) return 0;
            const auto back = DloadTaskRecord::Parse(read->Write());
            Check(back && back->taskId == read->taskId && back->channel == read->channel &&
                  back->recordType == read->recordType && back->state == read->state &&
                  back->alarmTypes == read->alarmTypes && SameTime(back->begin, read->begin) &&
                  SameTime(back->end, read->end));
            CheckText(back->vehicleIdno, read->vehicleIdno, 64, 63);
            CheckText(back->label, read->label, 256, 256);
            CheckText(back->remark, read->remark, 256, 256);
            Check(TaskAlarmMask(read->recordType, read->alarmTypes) == 0 || read->recordType >= 4);
            return 0;
        }
        case 1:
            FileRecord(in);
            return 0;
        default: {
            const auto read = OflTaskReply::Parse(in);
            Check(read.has_value() == (in.size() >= OflTaskReply::kSize));
            if (!read) return 0;
            const auto task = OflTaskRecord::Parse(read->task.Write());
            Check(task && task->taskId == read->task.taskId && task->fileClass == read->task.fileClass &&
                  task->fileId == read->task.fileId && SameTime(task->time, read->task.time) &&
                  task->rest == read->task.rest);
            CheckText(task->devIdno, read->task.devIdno, 40, 39);
            FileRecord(in.subspan(OflTaskRecord::kSize));
            return 0;
        }
    }
}
