#pragma once

// The per-user record files (alarm linkage, device logins, channel groups, a cell's last source) say in the
// program's log, in one line each, why a file was not taken whole or a change not saved whole: a file that is refused
// or cut is left as it is, and the operator or a support engineer needs to find out which file and why.

#include <QString>

#include <cstdint>
#include <string>

#include "platform/RegularFile.h"

namespace model {

// Why a read was refused, for the log; empty for kRead and kMissing (a missing file is a first use).
std::string DescribeFileRead(platform::FileRead result, uint64_t nLimitBytes);

// What becomes of a file that was not taken whole.
enum class RecordFileFate {
    kNone = 0,
    kKept,     // saves leave it as it is
    kIgnored,  // not used; the next change replaces it whole
};
// One line: the file, why it was not taken whole, and its fate.
void LogRecordFileProblem(const QString& path, const std::string& reason, RecordFileFate fate);
// One line: a save refused because the next load would refuse what it wrote; the file keeps what it held.
void LogRecordFileSaveRefused(const QString& path, const std::string& reason);
// One line: a save that left records out to stay within the file's bound, and which.
void LogRecordFileSavedWithout(const QString& path, const std::string& leftOut);

}  // namespace model
