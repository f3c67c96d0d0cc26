// Preloaded into a process of the export tests (LD_PRELOAD), it gives the process's file calls the answers of a file
// system it is not on. ORVANE_FS_SHIM lists what is emulated, separated by commas:
//   no-tmpfile     an open with O_TMPFILE fails with EOPNOTSUPP (vfat, NFS, SMB, most FUSE file systems)
//   no-fallocate   fallocate fails with EOPNOTSUPP (vfat, NFSv3, many FUSE file systems)
//   flock-smb      a flock lock covers the file's bytes: a stream or descriptor opened on the locked file afterwards
//                  fails every read and write with EACCES, as on SMB mounts (flock(2), "CIFS details")
//   flock-nfs      flock LOCK_EX on a descriptor not open for writing fails with EBADF, as on NFS ("NFS details")
//   statvfs-roomy  statvfs and fstatvfs tell 1 TiB free whatever the file system has (as some FUSE file systems do)
//   fill=PATH:N    at the first fallocate, the file PATH is made to take room until its file system has N bytes free
//                  (another program filling the disk while the rows are written)
// Built without sanitizers: it is loaded into sanitized and plain programs alike.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool Emulates(const char* word) {
    const char* list = std::getenv("ORVANE_FS_SHIM");
    if (list == nullptr) return false;
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
        const bool bStart = at == list || at[-1] == ',';
        const bool bEnd = at[length] == '\0' || at[length] == ',' || at[length] == '=';
        if (bStart && bEnd) return true;
    }
    return false;
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool IsTmpfile(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE;
}

// The files locked with flock (flock-smb), and the descriptors opened on them afterwards.
constexpr int kMaxLocked = 64;
constexpr int kMaxForeign = 1024;
pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
struct Locked {
    dev_t dev;
    ino_t ino;
};
Locked g_locked[kMaxLocked];
int g_lockedCount = 0;
bool g_foreign[kMaxForeign];

bool IsLockedFile(const struct stat& st) {
    pthread_mutex_lock(&g_lock);
    bool bLocked = false;
    for (int i = 0; i < g_lockedCount; ++i)
        if (g_locked[i].dev == st.st_dev && g_locked[i].ino == st.st_ino) bLocked = true;
    pthread_mutex_unlock(&g_lock);
    return bLocked;
}

// A descriptor just opened on a locked file: its reads and writes fail.
void MarkIfForeign(int fd) {
    struct stat st {};
    if (fd < 0 || fd >= kMaxForeign || !Emulates("flock-smb") || fstat(fd, &st) != 0) return;
    const bool bLocked = IsLockedFile(st);
    pthread_mutex_lock(&g_lock);
    g_foreign[fd] = bLocked;
    pthread_mutex_unlock(&g_lock);
}

bool IsForeign(int fd) {
    if (fd < 0 || fd >= kMaxForeign) return false;
    pthread_mutex_lock(&g_lock);
    const bool bForeign = g_foreign[fd];
    pthread_mutex_unlock(&g_lock);
    return bForeign;
}

ssize_t Refused(void*, const char*, size_t) {
    errno = EACCES;
    return -1;
}

ssize_t RefusedRead(void*, char*, size_t) {
    errno = EACCES;
    return -1;
}

int NoSeek(void*, off64_t*, int) {
    return 0;
}

int NoClose(void*) {
    return 0;
}

void FillOnce() {
    static bool bFilled = false;
    const char* spec = std::getenv("ORVANE_FS_SHIM");
    const char* fill = spec != nullptr ? std::strstr(spec, "fill=") : nullptr;
    if (bFilled || fill == nullptr) return;
    bFilled = true;
    char path[4096] = {};
    const char* colon = std::strchr(fill, ':');
    if (colon == nullptr || colon - (fill + 5) >= static_cast<long>(sizeof(path))) return;
    std::memcpy(path, fill + 5, static_cast<size_t>(colon - (fill + 5)));
    const long long leave = std::atoll(colon + 1);
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (fd < 0) return;
    struct statvfs room {};
    struct stat st {};
    if (Next<int (*)(int, struct statvfs*)>("fstatvfs")(fd, &room) == 0 && fstat(fd, &st) == 0) {
        const long long page = static_cast<long long>(room.f_frsize);
        const long long take = static_cast<long long>(room.f_bavail) * page - leave;
        if (take > 0)
            syscall(SYS_fallocate, fd, 0, static_cast<off_t>(st.st_size), static_cast<off_t>(take / page * page));
    }
    close(fd);
}

void MakeRoomy(struct statvfs* room) {
    const unsigned long blocks = (1UL << 40) / (room->f_frsize != 0 ? room->f_frsize : 4096);
    room->f_blocks = blocks * 2;
    room->f_bfree = room->f_bavail = blocks;
}

// The mode argument is there only where the flags make a file.
mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || IsTmpfile(flags) ? va_arg(args, mode_t) : 0;
}

int OpenAt(int dir, const char* path, int flags, mode_t mode) {
    if (IsTmpfile(flags) && Emulates("no-tmpfile")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const int fd = Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
    MarkIfForeign(fd);
    return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return OpenAt(dir, path, flags, mode);
}

int close(int fd) {
    if (fd >= 0 && fd < kMaxForeign) {
        pthread_mutex_lock(&g_lock);
        g_foreign[fd] = false;
        pthread_mutex_unlock(&g_lock);
    }
    return Next<int (*)(int)>("close")(fd);
}

FILE* fopen64(const char* path, const char* mode) {
    struct stat st {};
    if (Emulates("flock-smb") && stat(path, &st) == 0 && IsLockedFile(st)) {
        static constexpr cookie_io_functions_t kRefused{
            .read = &RefusedRead, .write = &Refused, .seek = &NoSeek, .close = &NoClose};
        return fopencookie(nullptr, mode, kRefused);
    }
    return Next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
    return fopen64(path, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (IsForeign(fd)) {
        errno = EACCES;
        return -1;
    }
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    if (IsForeign(fd)) {
        errno = EACCES;
        return -1;
    }
    return Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, data, size, at);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    return pwrite64(fd, data, size, at);
}

ssize_t read(int fd, void* data, size_t size) {
    if (IsForeign(fd)) {
        errno = EACCES;
        return -1;
    }
    return Next<ssize_t (*)(int, void*, size_t)>("read")(fd, data, size);
}

ssize_t pread64(int fd, void* data, size_t size, off64_t at) {
    if (IsForeign(fd)) {
        errno = EACCES;
        return -1;
    }
    return Next<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, data, size, at);
}

ssize_t pread(int fd, void* data, size_t size, off_t at) {
    return pread64(fd, data, size, at);
}

int flock(int fd, int operation) {
    if (Emulates("flock-nfs") && (operation & LOCK_EX) != 0 && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    const int result = Next<int (*)(int, int)>("flock")(fd, operation);
    struct stat st {};
    if (result == 0 && Emulates("flock-smb") && (operation & (LOCK_EX | LOCK_SH)) != 0 && fstat(fd, &st) == 0) {
        pthread_mutex_lock(&g_lock);
        if (g_lockedCount < kMaxLocked) g_locked[g_lockedCount++] = {st.st_dev, st.st_ino};
        pthread_mutex_unlock(&g_lock);
    }
    return result;
}

int fallocate64(int fd, int mode, off64_t offset, off64_t length) {
    FillOnce();
    if (Emulates("no-fallocate")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return Next<int (*)(int, int, off64_t, off64_t)>("fallocate64")(fd, mode, offset, length);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    return fallocate64(fd, mode, offset, length);
}

int fstatvfs(int fd, struct statvfs* room) {
    const int result = Next<int (*)(int, struct statvfs*)>("fstatvfs")(fd, room);
    if (result == 0 && Emulates("statvfs-roomy")) MakeRoomy(room);
    return result;
}

// The same structure on 64-bit systems.
int fstatvfs64(int fd, struct statvfs64* room) {
    return fstatvfs(fd, reinterpret_cast<struct statvfs*>(room));
}

int statvfs(const char* path, struct statvfs* room) {
    const int result = Next<int (*)(const char*, struct statvfs*)>("statvfs")(path, room);
    if (result == 0 && Emulates("statvfs-roomy")) MakeRoomy(room);
    return result;
}

int statvfs64(const char* path, struct statvfs64* room) {
    return statvfs(path, reinterpret_cast<struct statvfs*>(room));
}

}  // extern "C"
