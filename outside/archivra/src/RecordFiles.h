#pragma once

// Where recordings lie and what their names tell: <root>/<safe IDNO>/<yyyy-mm-dd>/<framix record name>.

#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace archivra {

// The device's folder below the root (ending with '/'): the IDNO as one safe name component. Nothing when the
// root is empty or the folder would not lie below it.
std::optional<std::string> DeviceFolder(const std::string& root, std::u16string_view devIdno);
// "yyyy-mm-dd" of the day.
std::string DayFolderName(int year, int month, int day);

// What a record-file name tells.
struct RecordName {
    SYSTEMTIME begin{};
    SYSTEMTIME end{};  // the begin's date with the end's time of day
    int channel = 0;
    int recordType = 0;  // 1 alarm
};
// Reads a record-file path's name (framix's layout); nothing when it is not one.
std::optional<RecordName> ReadRecordName(void* decoder, const std::string& path);

// Second of the day of a time.
inline int SecondOfDay(const SYSTEMTIME& t) {
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

}  // namespace archivra
