/*
 * Turns the fixed-layout found-file bytes into a FoundFile and back, then into the record handed
 * to the caller. Parse and Write share one set of offsets, so a field moved in one must move in
 * the other. DateFromMdvxName reads a date out of a file name and leaves the caller's values alone
 * when there is none, so a fallback date can be set before the call. MakeSearchFileRecord takes
 * the date as given.
 */
#include "FileRecord.h"

#include <cctype>
#include <cstring>

#include "netcommon/Wire.h"

namespace streamora {

using netcommon::ReadU32;
using netcommon::WriteU32;

std::optional<FoundFile> FoundFile::Parse(std::span<const uint8_t> in) {
    // The last field ends at 312 + 4 = 316, so this one check covers every read below; extra bytes
    // are ignored.
    if (in.size() < kFoundFileRecordSize) return std::nullopt;
    const uint8_t* p = in.data();
    FoundFile file;
    file.name = netcommon::ReadText(p, 252);
    file.value252 = ReadU32(p + 252);
    file.begSeconds = ReadU32(p + 256);
    file.endSeconds = ReadU32(p + 260);
    file.value296 = ReadU32(p + 296);
    file.sizeBytes = ReadU32(p + 300);
    file.value304 = ReadU32(p + 304);
    file.value308 = ReadU32(p + 308);
    file.value312 = ReadU32(p + 312);
    return file;
}

void FoundFile::Write(uint8_t* out) const {
    // Also clears bytes 264 to 295, which no field below fills.
    std::memset(out, 0, kFoundFileRecordSize);
    netcommon::WriteText(out, 252, name, 251);
    WriteU32(out + 252, value252);
    WriteU32(out + 256, begSeconds);
    WriteU32(out + 260, endSeconds);
    WriteU32(out + 296, value296);
    WriteU32(out + 300, sizeBytes);
    WriteU32(out + 304, value304);
    WriteU32(out + 308, value308);
    WriteU32(out + 312, value312);
}

namespace {
// Only the text is lowered, so the suffix must be given in lower case.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

// The caller ensures that from + count stays within the text; *pValue is written only on success.
bool Digits(const std::string& text, size_t from, size_t count, int* pValue) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    *pValue = value;
    return true;
}
}  // namespace

bool DateFromMdvxName(const std::string& name, int* pYear, int* pMonth, int* pDay) {
    if (!EndsWithNoCase(name, ".mdvx")) return false;
    const size_t slash = name.find_last_of('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    // With "a/H20240315-0900.mdvx" this piece is "H20240315", which gives 2024, 3 and 15; the
    // first character is not examined.
    const std::string first = last.substr(0, last.find('-'));
    // Exactly 9 characters keep the reads at 1 to 8 inside the text.
    if (first.size() != 9) return false;
    int year = 0, month = 0, day = 0;
    // Characters that are not digits give no date rather than a wrong one.
    if (!Digits(first, 1, 4, &year) || !Digits(first, 5, 2, &month) || !Digits(first, 7, 2, &day)) return false;
    *pYear = year;
    *pMonth = month;
    *pDay = day;
    return true;
}

SearchFileRecord MakeSearchFileRecord(const FoundFile& file, const std::string& devIdno, int nYear, int nMonth,
                                      int nDay, bool bKiB, int nLocation) {
    SearchFileRecord record;
    std::memset(&record, 0, sizeof record);
    netcommon::CopyBounded(record.szFile, sizeof record.szFile, file.name);
    record.nChannel = static_cast<int>(file.value252);
    record.nYear = nYear;
    record.nMonth = nMonth;
    record.nDay = nDay;
    record.nBegSeconds = static_cast<int>(file.begSeconds);
    record.nEndSeconds = static_cast<int>(file.endSeconds);
    netcommon::CopyBounded(record.szDevIdno, sizeof record.szDevIdno, devIdno);
    record.nRecType = static_cast<int>(file.value296);
    // The shift rounds down: 2047 bytes give 1, and anything below 1024 gives 0.
    record.nFileSize = static_cast<int>(bKiB ? file.sizeBytes >> 10 : file.sizeBytes);
    record.nFileType = static_cast<int>(file.value304);
    record.nLocation = nLocation;
    record.nServerId = static_cast<int>(file.value312);
    return record;
}

}  // namespace streamora
