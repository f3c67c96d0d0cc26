#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "linkara/linkara.h"

namespace linkara {

constexpr size_t kUpgradeFileInfoSize = 40;  // 0 name (32) | 32 type | 36 file size
static_assert(sizeof(UpgradeFileInfo) == kUpgradeFileInfoSize);

// A descriptor of the regular file at path opened for reading, or -1: a missing or unreadable file, and anything
// else (pipe, device, folder), is refused without waiting on it.
int OpenRegularFile(const char* path);
// The base name of a path: the part after the last '\', else after the last '/', else the whole path.
std::string UpgradeBaseName(std::string_view path);
// Whether a file of this size can be uploaded: sizes and offsets of the transfers are 32 bits wide, so the file
// must be smaller than 4 GiB.
bool FitsUploadSize(int64_t size);
// Recognises an upgrade file and names it (type 1 firmware or type 3 other). A file that no test accepts (also
// one that cannot be opened or is no regular file, size 0) is named from its base name with type 3. False, with
// *out zeroed, only for a file of 4 GiB or more, whose size the description cannot hold.
bool RecogniseUpgradeFile(const char* path, UpgradeFileInfo* out);
// The 40 bytes of the description, field by field.
void WriteUpgradeFileInfo(uint8_t* out, const UpgradeFileInfo& info);

}  // namespace linkara
