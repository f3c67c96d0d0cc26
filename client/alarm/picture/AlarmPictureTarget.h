#pragma once

// Where the picture a type-130 alarm announces comes from and lands: the found-file record for the media
// library's download and the local file (DOWNPATH/<device IDNO>/<yyyy-mm-dd>/<last part of the device path>,
// every part made safe, never outside the download folder).

#include <QString>

#include <optional>

#include "model/AlarmRecord.h"
#include "streamora/streamora.h"

struct AlarmPictureTarget {
    SearchFileRecord record{};
    QString localPath;
};

// Nothing when the record announces no picture (picture state 2, no picture flag) or the file would have no
// name or lie outside the folder. The record carries the path, the device, the alarm's values, the picture
// time's date (packed time at 424) and its second of the day.
std::optional<AlarmPictureTarget> MakeAlarmPictureTarget(const model::VehiAlarmRecord& alarm,
                                                         const QString& downloadFolder);

// A downloaded file that is not a picture yet (a device sends a video key frame): turned into a JPEG that
// takes its place. False when the file is neither.
bool MakeAlarmPicturePlain(const QString& path);
