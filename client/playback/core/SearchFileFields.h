#pragma once

// The program's reading of a found file (SearchFileRecord, 328 bytes). The media library names the fields
// after the servers' found-file record; the program reads the same bytes as channel (308), file size (312),
// record type (316) and the location that delivered the file (320).

#include <cstddef>

#include "streamora/streamora.h"

static_assert(sizeof(SearchFileRecord) == 328);
static_assert(offsetof(SearchFileRecord, nYear) == 256 && offsetof(SearchFileRecord, nBegSeconds) == 268 &&
              offsetof(SearchFileRecord, szDevIdno) == 276 && offsetof(SearchFileRecord, nRecType) == 308 &&
              offsetof(SearchFileRecord, nFileSize) == 312 && offsetof(SearchFileRecord, nFileType) == 316 &&
              offsetof(SearchFileRecord, nLocation) == 320);

inline int& FileChannel(SearchFileRecord& r) {
    return r.nRecType;
}
inline int FileChannel(const SearchFileRecord& r) {
    return r.nRecType;
}
inline int& FileRecordType(SearchFileRecord& r) {
    return r.nFileType;
}
inline int FileRecordType(const SearchFileRecord& r) {
    return r.nFileType;
}
