/*
 * Puts the outcome of reading or saving record files into words and writes them to the program log
 * at level 2, doing nothing when there is no log writer.
 */
#include "model/RecordFileLog.h"

#include "foundation/LogWriter.h"

namespace model {

std::string DescribeFileRead(platform::FileRead result, uint64_t nLimitBytes) {
    switch (result) {
        case platform::FileRead::kNotRegular:
            return "not a regular file";
        case platform::FileRead::kTooLarge:
            return "larger than the " + std::to_string(nLimitBytes) + " bytes such a file can have";
        case platform::FileRead::kUnreadable:
            return "could not be read";
        // These three results give an empty text: for this purpose a missing file is no more a
        // problem than one that was read.
        case platform::FileRead::kNone:
        case platform::FileRead::kRead:
        case platform::FileRead::kMissing:
            break;
    }
    return {};
}

void LogRecordFileProblem(const QString& path, const std::string& reason, RecordFileFate fate) {
    CLogWriter* log = CLogWriter::GetInstance();
    if (log == nullptr) return;
    const char* what = fate == RecordFileFate::kKept ? "kept as it is, nothing is saved over it" : "not used";
    // The three values go into a single arg call, which fills all places in one pass, so a path
    // that itself contains "%2" is not expanded again.
    log->Print(
        2,
        QStringLiteral("record file %1 %2: %3").arg(path, QString::fromLatin1(what), QString::fromStdString(reason)));
}

void LogRecordFileSaveRefused(const QString& path, const std::string& reason) {
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->Print(2, QStringLiteral("record file %1 not saved, it keeps what it held: %2")
                          .arg(path, QString::fromStdString(reason)));
}

void LogRecordFileSavedWithout(const QString& path, const std::string& leftOut) {
    if (CLogWriter* log = CLogWriter::GetInstance())
        log->Print(2, QStringLiteral("record file %1 saved without %2").arg(path, QString::fromStdString(leftOut)));
}

}  // namespace model
