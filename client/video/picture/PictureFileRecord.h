#pragma once

// The found-file record (SearchFileRecord, 328 bytes) that stands for a picture an alarm announces: built from
// the alarm record by the cell, read by the picture players and handed unchanged to the download. Fields read
// here: the device-side path (bytes 0-255), year, month and day (256, 260, 264), the device IDNO (276, 32
// bytes) and the channel (the value at 308, nRecType in the media library's names).

#include <QString>

#include <cstdint>
#include <span>
#include <string>

#include "streamora/streamora.h"

namespace video {

static_assert(sizeof(SearchFileRecord) == 328);

// From an alarm record's bytes (at least 748): path from byte 428 (at most 251 characters), the date of the
// packed time at 68, the device IDNO (31 characters), the values at 148, 152, 156, 160 to 308-320 and the
// sub-type at 146 (sign-extended) to 324. A shorter record gives a zeroed record.
SearchFileRecord MakePictureFileRecord(std::span<const uint8_t> alarmRecord);

int PictureChannel(const SearchFileRecord& record);
std::string PictureDevIdno(const SearchFileRecord& record);
// The last component of the device-side path, backslashes and colons as '-'.
QString PictureFileName(const SearchFileRecord& record);
// The dated folder of the record below folder ("<device>/yyyy-mm-dd/", created); empty when it cannot be made.
QString PictureDatedFolder(const QString& folder, const SearchFileRecord& record);

}  // namespace video
