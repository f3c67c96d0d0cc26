/*
 * Prepares the download of an alarm's picture and tidies up its result. MakeAlarmPictureTarget
 * builds the record to ask for and the dated local path, giving nothing as soon as one part cannot
 * be had. MakeAlarmPicturePlain runs after the download, on the same path, and replaces a video
 * key frame with a JPEG.
 */
#include "alarm/picture/AlarmPictureTarget.h"

#include <QFile>

#include <cstdio>

#include "common/ShellHelpers.h"
#include "model/GpsText.h"
#include "platform/Paths.h"
#include "video/picture/PictureFileRecord.h"
#include "video/snapshot/SnapshotFiling.h"

namespace {

constexpr int16_t kNoPictureToFetch = 2;

}  // namespace

std::optional<AlarmPictureTarget> MakeAlarmPictureTarget(const model::VehiAlarmRecord& alarm,
                                                         const QString& downloadFolder) {
    if (alarm.SubType2() == kNoPictureToFetch || alarm.Param3() == 0) return std::nullopt;
    AlarmPictureTarget target;
    target.record = video::MakePictureFileRecord(alarm.Bytes());
    // The picture's own time, not the alarm's, dates the file.
    SYSTEMTIME time{};
    model::PackedTimeToSystemTime(alarm.SecondTime(), time);
    target.record.nYear = time.wYear;
    target.record.nMonth = time.wMonth;
    target.record.nDay = time.wDay;
    // Seconds since midnight: 13:05:09 gives 9 + 300 + 46800 = 47109.
    target.record.nBegSeconds = time.wSecond + time.wMinute * 60 + time.wHour * 3600;
    const QString name = video::PictureFileName(target.record);
    if (name.isEmpty()) return std::nullopt;
    const QString folder = video::PictureDatedFolder(downloadFolder, target.record);
    if (folder.isEmpty()) return std::nullopt;
    target.localPath = folder + video::SafeCaptureComponent(name);
    // The finished path is checked as a whole, even though its name has already been made safe.
    if (!platform::IsInsideFolder(QFile::encodeName(downloadFolder).toStdString(),
                                  QFile::encodeName(target.localPath).toStdString()))
        return std::nullopt;
    return target;
}

bool MakeAlarmPicturePlain(const QString& path) {
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (file == nullptr) return false;
    QString jpeg;
    // A result of 0 means nothing was converted, and the downloaded file stays in place.
    const int converted = CaptureIFrameToPicture(file, jpeg);
    std::fclose(file);
    if (converted == 0) return false;
    // QFile's rename and copy do not overwrite, so the downloaded file has to go first.
    QFile::remove(path);
    const bool placed = QFile::rename(jpeg, path) || QFile::copy(jpeg, path);
    // Needed after a copy, which leaves the converted file behind; after a rename there is nothing
    // left to remove.
    QFile::remove(jpeg);
    return placed;
}
