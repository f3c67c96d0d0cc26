#include "platform/HeldFolder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Paths.h"

namespace platform {
namespace {

constexpr std::string_view kLockSuffix = ".lock";
// Random names that clash (or a cleanup that takes a lock just made) are tried again a few times.
constexpr int kMakeTries = 16;

bool IsLockName(std::string_view name) {
    return name.size() > kLockSuffix.size() && name.substr(name.size() - kLockSuffix.size()) == kLockSuffix;
}

std::string WithoutLockSuffix(const std::string& lockPath) {
    return lockPath.substr(0, lockPath.size() - kLockSuffix.size());
}

// True when fd, open on the regular file at path, now holds its exclusive lock and path still names that file: a
// lock is unlinked only by the one who holds it, so one unlinked between the open and the lock is not taken.
bool LockedInPlace(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
           ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // a link inside goes itself; what it names stays
}

}  // namespace

CHeldFolder::CHeldFolder(const std::string& parent) {
    std::string base = NormalisePath(parent);
    if (base.empty()) return;
    if (base.back() != '/') base += '/';
    for (int attempt = 0; attempt < kMakeTries; ++attempt) {
        std::string lockPath = base + "XXXXXX" + std::string(kLockSuffix);
        const int fd = ::mkostemps(lockPath.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
        if (fd < 0) return;  // the parent takes no file
        if (!LockedInPlace(fd, lockPath)) {
            ::close(fd);
            continue;
        }
        // The lock is held before the folder exists, so a cleanup never sees this folder without a held lock.
        const std::string folder = WithoutLockSuffix(lockPath);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            m_lockFd = fd;
            m_lockPath = std::move(lockPath);
            m_path = folder + '/';
            return;
        }
        const int error = errno;
        ::unlink(lockPath.c_str());
        ::close(fd);
        if (error != EEXIST) return;
    }
}

CHeldFolder::~CHeldFolder() {
    if (m_lockFd < 0) return;
    // The folder before its lock: a folder without a lock is one nobody holds.
    RemoveTree(m_path);
    if (LockedInPlace(m_lockFd, m_lockPath)) ::unlink(m_lockPath.c_str());
    ::close(m_lockFd);
}

void CHeldFolder::RemoveLeftovers(const std::string& parent) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(NormalisePath(parent), ec))
        names.push_back(entry.path().filename().string());
    std::string base = NormalisePath(parent);
    if (!base.empty() && base.back() != '/') base += '/';

    // A free lock: its holder has ended. Its folder goes first, then the lock, as a holder's own end does.
    for (const std::string& name : names) {
        if (!IsLockName(name)) continue;
        const std::string lockPath = base + name;
        const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // gone meanwhile; a link of that name goes below
        if (LockedInPlace(fd, lockPath)) {
            RemoveTree(WithoutLockSuffix(lockPath));
            ::unlink(lockPath.c_str());
        }
        ::close(fd);
    }
    // The rest: a folder without a lock (its holder was ended while it went), files and links that no holder makes.
    for (const std::string& name : names) {
        const std::string path = base + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode) && IsLockName(name)) continue;  // a living holder's lock
        if (S_ISDIR(st.st_mode)) {
            struct stat lock {};
            if (::lstat((path + std::string(kLockSuffix)).c_str(), &lock) == 0) continue;  // held, or being made
            RemoveTree(path);
        } else {
            ::unlink(path.c_str());
        }
    }
}

}  // namespace platform
