#pragma once

// Local paths of downloaded found files: <download folder>/<device IDNO>/<YYYY-MM-DD>/<file name>. The IDNO and
// the file name come from the device or server: each is made one safe name (separators, ':', '*', '?', '"',
// '<', '>', '|' and control characters become '_'), "." and ".." are refused, and the result must lie under the
// download folder.

#include <QString>

#include <cstdint>
#include <optional>

#include "streamora/streamora.h"

// A safe file-name component of untrusted text; none for "." and ".." (and for nothing at all).
std::optional<QString> DownloadNameComponent(const QString& text);

// The local path of a found file under the folder (folder ends with '/' or not); none when refused.
std::optional<QString> DownloadLocalPath(const QString& folder, const SearchFileRecord& file);

// What to do with a local file at the download path, given the record's size.
enum class LocalCopy {
    kAbsent,     // download from zero
    kComplete,   // of the record's size: finished at once
    kPartial,    // smaller: the plain download continues it
    kOversized,  // larger than the record: not this file; removed and downloaded again from zero
};
LocalCopy ClassifyLocalCopy(const QString& path, int64_t recordSize);
