// The found-file record of the searches: any bytes read as a record must survive a write and a fresh read, the
// date of a ".mdvx" name must be a real calendar date only when its digits are, and the search result record
// built from it keeps its texts inside their fields.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "FuzzCheck.h"
#include "FileRecord.h"

using namespace streamora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> in(data, size);
    const auto file = FoundFile::Parse(in);
    Check(file.has_value() == (size >= kFoundFileRecordSize));
    if (!file) return 0;
    Check(file->name.size() <= 252 && file->name.find('\0') == std::string::npos);

    uint8_t out[kFoundFileRecordSize];
    file->Write(out);
    const auto again = FoundFile::Parse(out);
    // A name that fills its field has no terminator; written, it keeps 251 characters and a NUL.
    Check(again && again->name == file->name.substr(0, 251) && again->value252 == file->value252 &&
          again->begSeconds == file->begSeconds && again->endSeconds == file->endSeconds &&
          again->value296 == file->value296 && again->sizeBytes == file->sizeBytes &&
          again->value304 == file->value304 && again->value308 == file->value308 && again->value312 == file->value312);

    int year = -1, month = -1, day = -1;
    if (DateFromMdvxName(file->name, &year, &month, &day)) {
        Check(year >= 0 && year <= 9999 && month >= 0 && month <= 99 && day >= 0 && day <= 99);
    } else {
        Check(year == -1 && month == -1 && day == -1);
    }

    // The device id as a server-side text may be as long as the name field; the record cuts both.
    const SearchFileRecord record = MakeSearchFileRecord(*file, file->name, year, month, day, (data[0] & 1) != 0, 1);
    Check(std::memchr(record.szFile, '\0', sizeof record.szFile) != nullptr);
    Check(std::memchr(record.szDevIdno, '\0', sizeof record.szDevIdno) != nullptr);
    Check(std::strncmp(record.szFile, file->name.c_str(), sizeof record.szFile - 1) == 0);
    return 0;
}
