/*
 * Maps device numbers and dates to folders and reads record-file names back into times, channel
 * and type. The writer and the search both build their paths here, so a change to the folder
 * layout affects both. framix decodes the begin time, channel and type, while the end time is cut
 * from the name's digits.
 */
#include "RecordFiles.h"

#include <cstdio>
#include <cstring>

#include "framix/framix.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"

namespace archivra {
namespace {

// framix's record names: 43 characters, 44 with a two-digit channel number; the end time's digits.
constexpr size_t kRecNameLength = 43;
// Hour, minute and second follow as two digits each, at offsets 23, 25 and 27.
constexpr size_t kEndTimeAt = 23;

bool TwoDigits(std::string_view text, size_t at, WORD& value) {
    if (at + 2 > text.size()) return false;
    const char hi = text[at];
    const char lo = text[at + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return false;
    value = static_cast<WORD>((hi - '0') * 10 + (lo - '0'));
    return true;
}

}  // namespace

// The IDNO comes from the caller, so the joined path is checked against the root even after it was
// made one name component.
std::optional<std::string> DeviceFolder(const std::string& root, std::u16string_view devIdno) {
    if (root.empty()) return std::nullopt;
    const std::string folder = root + platform::SafeNameComponent(platform::Utf16ToUtf8(devIdno)) + '/';
    if (!platform::IsInsideFolder(root, folder)) return std::nullopt;
    return folder;
}

std::string DayFolderName(int year, int month, int day) {
    char text[16];
    // The remainders bound each number's width, so the text fits the 16 bytes.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year % 10000, month % 100, day % 100);
    return text;
}

std::optional<RecordName> ReadRecordName(void* decoder, const std::string& path) {
    RecFileInfo info{};
    if (FRAMIX_GetRecFileInfo(decoder, path.c_str(), &info) != 0) return std::nullopt;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which takes the whole path
    // as the name.
    const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
    if (name.size() != kRecNameLength && name.size() != kRecNameLength + 1) return std::nullopt;
    RecordName result;
    result.begin = info.stBegin;
    // Copies the date; the time of day is overwritten from the name's digits below.
    result.end = info.stBegin;
    if (!TwoDigits(name, kEndTimeAt, result.end.wHour) || !TwoDigits(name, kEndTimeAt + 2, result.end.wMinute) ||
        !TwoDigits(name, kEndTimeAt + 4, result.end.wSecond))
        return std::nullopt;
    if (result.begin.wMonth < 1 || result.begin.wMonth > 12 || result.begin.wDay < 1 || result.begin.wDay > 31)
        return std::nullopt;
    result.channel = info.nChannel;
    result.recordType = info.nAlarm;
    return result;
}

}  // namespace archivra
