/*
 * Builds the new file under a temporary name, then swaps it in with one rename. Until that rename
 * the target is untouched, so an earlier failure only has to remove the temporary file.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace platform {
namespace {

// A write may take only part of the bytes: if 4 of 10 go out, the loop continues with the other 6.
// A result of 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, int mode, struct stat* written) {
    namespace fs = std::filesystem;
    if (path.empty()) return false;
    std::error_code ec;
    fs::path target(path);
    // Renaming over a link would replace the link itself. A relative link counts from its own
    // folder: /a/cfg pointing to d/x gives /a/d/x.
    if (fs::is_symlink(target, ec)) {
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    // The temporary file must share the target's folder because rename cannot cross file systems.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);

    // A name left by a process that died (with a reused pid) is skipped, not reused.
    static std::atomic<unsigned> s_counter{0};
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(s_counter.fetch_add(1)));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode == kKeepMode ? 0666 : mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    struct stat old {};
    // The umask trims the mode given to open but not the one given to fchmod, so a requested mode
    // needs this second step.
    if (mode != kKeepMode) {
        ::fchmod(fd, static_cast<mode_t>(mode));
    } else if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    struct stat result {};
    // The flush must precede the rename, or a crash could leave the new name on incomplete data.
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::fstat(fd, &result) == 0;
    ::close(fd);
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    if (written != nullptr) *written = result;
    return true;
}

}  // namespace platform
