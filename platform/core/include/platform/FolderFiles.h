#pragma once

// Listing and pruning the files of one folder (the log folder's size limit). Paths are UTF-8 with '/'.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FolderFile {
    std::string path;
    uint64_t nSizeBytes = 0;
    int64_t nModifiedNs = 0;  // last write, nanoseconds since the epoch
};

// The files of the folder (sub-folders skipped), oldest last write first; files written at the same moment
// keep the order in which they were found. The sizes are summed into *pTotal when it is given.
std::vector<FolderFile> ListFolderFiles(const std::string& folder, uint64_t* pTotal = nullptr);

// Deletes files oldest first while the folder holds at least nLimitMiB x 1,048,576 bytes; a file that cannot
// be deleted is skipped, and so is a file that a log writer of any process holds open (its shared flock).
// Nothing is deleted when the total is already below the limit.
void PruneFolder(const std::string& folder, uint32_t nLimitMiB);

}  // namespace platform
