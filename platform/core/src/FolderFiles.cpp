#include "platform/FolderFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>

#include "platform/Paths.h"

namespace platform {

std::vector<FolderFile> ListFolderFiles(const std::string& folder, uint64_t* pTotal) {
    std::vector<FolderFile> files;
    uint64_t nTotal = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(NormalisePath(folder), ec)) {
        struct stat st {};
        if (stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        FolderFile file;
        file.path = entry.path().string();
        file.nSizeBytes = static_cast<uint64_t>(st.st_size);
        file.nModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        nTotal += file.nSizeBytes;
        files.push_back(std::move(file));
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const FolderFile& a, const FolderFile& b) { return a.nModifiedNs < b.nModifiedNs; });
    if (pTotal != nullptr) *pTotal = nTotal;
    return files;
}

void PruneFolder(const std::string& folder, uint32_t nLimitMiB) {
    const uint64_t nLimit = static_cast<uint64_t>(nLimitMiB) * 1048576u;
    uint64_t nTotal = 0;
    const std::vector<FolderFile> files = ListFolderFiles(folder, &nTotal);
    for (const FolderFile& file : files) {
        if (nTotal < nLimit) return;
        // A log writer holds a shared lock on the file it writes into (CLogFile): unlinked, that file would take
        // every later line of its writer with it, so it is one that cannot be deleted.
        const int fd = open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(fd);
            continue;
        }
        if (unlink(file.path.c_str()) == 0) nTotal -= std::min(nTotal, file.nSizeBytes);
        if (fd >= 0) close(fd);
    }
}

}  // namespace platform
