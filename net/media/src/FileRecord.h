#pragma once

// The search result record (SearchFileRecord, 328 bytes) and the found-file record that the servers send.
// Found-file records are read field by field from received bytes, and only when wholly present.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "streamora/streamora.h"

namespace streamora {

constexpr size_t kSearchFileRecordSize = 328;
static_assert(sizeof(SearchFileRecord) == kSearchFileRecordSize);
static_assert(offsetof(SearchFileRecord, nChannel) == 252 && offsetof(SearchFileRecord, szDevIdno) == 276 &&
              offsetof(SearchFileRecord, nRecType) == 308 && offsetof(SearchFileRecord, nServerId) == 324);

// Found-file record as the servers send it: name text at 0 (252 bytes), 32-bit values at 252, 256 (begin),
// 260 (end), 296, 300 (size in bytes), 304, 308, 312.
constexpr size_t kFoundFileRecordSize = 316;

struct FoundFile {
    std::string name;
    uint32_t value252 = 0;
    uint32_t begSeconds = 0;
    uint32_t endSeconds = 0;
    uint32_t value296 = 0;
    uint32_t sizeBytes = 0;
    uint32_t value304 = 0;
    uint32_t value308 = 0;
    uint32_t value312 = 0;

    static std::optional<FoundFile> Parse(std::span<const uint8_t> in);
    // Writes the 316 bytes (the name cut to 251 characters); for servers and tests.
    void Write(uint8_t* out) const;
};

// The date a file name of the ".mdvx" kind carries: the last '/' part, split at '-', its first piece of
// exactly 9 characters gives year (characters 1-4), month (5-6) and day (7-8). False for other names.
bool DateFromMdvxName(const std::string& name, int* pYear, int* pMonth, int* pDay);

// A zero-filled record from a found file with the given date; the size is divided by 1024 when bKiB.
SearchFileRecord MakeSearchFileRecord(const FoundFile& file, const std::string& devIdno, int nYear, int nMonth,
                                      int nDay, bool bKiB, int nLocation);

}  // namespace streamora
