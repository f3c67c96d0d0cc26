#include "services/ExportTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Attempts at a free name before the folder is taken as one that cannot be written.
constexpr int kNameAttempts = 32;
constexpr mode_t kFileMode = 0666;  // narrowed by the umask, as any new file of the operator's
constexpr char kHeldPrefix[] = ".orvane-export-";
constexpr int kHeldPrefixBytes = sizeof(kHeldPrefix) - 1;
constexpr int kHeldKeyChars = 13;  // a 64-bit random number in base 36

std::atomic<bool> g_bUnnamedFiles{true};

QByteArray NewHeldName() {
    const QByteArray key = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return kHeldPrefix + key.rightJustified(kHeldKeyChars, '0');
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The holder's lock on its file: false when someone else holds it. A file system without locks leaves the file
// unlocked, and so out of reach of the removal of leftovers.
bool TakeHolderLock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

}  // namespace

CExportTarget::CExportTarget(const QString& path) {
    const QFileInfo info(path);
    m_name = QFile::encodeName(info.fileName());
    m_nDirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_nDirFd < 0) {
        m_nError = errno;
        return;
    }
    if (g_bUnnamedFiles.load()) {
        m_nFd = ::openat(m_nDirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
        if (m_nFd >= 0) {
            m_bUnnamed = true;
            // Held from the start: the name it takes for a moment when it is placed is then never a leftover.
            TakeHolderLock(m_nFd);
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_nError = errno;
            return;
        }
    }
    // A file system without unnamed files: a named file made and removed at once tells whether the folder takes
    // one; Open makes the file the workbook is packed into. Until then the writer's name leads to the folder,
    // which no writer opens.
    m_nError = TakeFreeName(
        [this](const QByteArray& name) {
            const int fd =
                ::openat(m_nDirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
            if (fd < 0) return errno;
            ::unlinkat(m_nDirFd, name.constData(), 0);
            ::close(fd);
            return 0;
        },
        nullptr);
    if (m_nError == 0 && (m_nFd = ::fcntl(m_nDirFd, F_DUPFD_CLOEXEC, 0)) < 0) m_nError = errno;
}

CExportTarget::~CExportTarget() {
    // The name goes while the file is still held, so no remover of leftovers meets it unlocked.
    if (!m_bPlaced && !m_heldName.isEmpty()) ::unlinkat(m_nDirFd, m_heldName.constData(), 0);
    if (m_nFd >= 0) {
        // The spreadsheet library leaves its own stream on the file open when packing fails: emptied, the file
        // gives its space back all the same.
        if (!m_bPlaced && m_bOpen) static_cast<void>(::ftruncate(m_nFd, 0));
        ::close(m_nFd);
    }
    if (m_nDirFd >= 0) ::close(m_nDirFd);
}

void CExportTarget::SetUnnamedFilesForTests(bool allowed) {
    g_bUnnamedFiles.store(allowed);
}

bool CExportTarget::IsHeldName(const QByteArray& name) {
    if (name.size() != kHeldPrefixBytes + kHeldKeyChars || !name.startsWith(kHeldPrefix)) return false;
    for (int i = kHeldPrefixBytes; i < name.size(); ++i)
        if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'z'))) return false;
    return true;
}

int CExportTarget::Open() {
    if (m_nFd < 0) return m_nError;
    if (m_bOpen) return 0;
    RemoveLeftovers();
    if (!m_bUnnamed) {
        const int error = MakeNamed();
        if (error != 0) return error;
    }
    m_bOpen = true;
    return 0;
}

int CExportTarget::MakeNamed() {
    return TakeFreeName(
        [this](const QByteArray& name) {
            const int fd =
                ::openat(m_nDirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
            if (fd < 0) return errno;
            // A remover of leftovers that opened the new file before its lock was taken removes it: another name.
            struct stat held {};
            struct stat named {};
            if (!TakeHolderLock(fd) || ::fstat(fd, &held) != 0 ||
                ::fstatat(m_nDirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(held, named)) {
                ::close(fd);
                return EEXIST;
            }
            // The file takes the writer's name's place; the lock goes with it.
            const int error = ::dup3(fd, m_nFd, O_CLOEXEC) < 0 ? errno : 0;
            if (error != 0) ::unlinkat(m_nDirFd, name.constData(), 0);
            ::close(fd);
            return error;
        },
        &m_heldName);
}

int CExportTarget::TakeFreeName(const std::function<int(const QByteArray& name)>& make, QByteArray* taken) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = NewHeldName();
        const int error = make(name);
        if (error == 0) {
            if (taken != nullptr) *taken = name;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

void CExportTarget::RemoveLeftovers() const {
    const int listFd = ::openat(m_nDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name, static_cast<int>(std::strlen(entry->d_name)));
        if (IsHeldName(name)) names.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : names) {
        const int fd = ::openat(m_nDirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A plain file whose holder is gone, and only while its name still leads to it.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(m_nDirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
            ::unlinkat(m_nDirFd, name.constData(), 0);
        ::close(fd);
    }
}

QByteArray CExportTarget::WriterName() const {
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_nFd);
}

int CExportTarget::Sync() {
    if (!m_bOpen) return m_nError != 0 ? m_nError : EBADF;
    return ::fsync(m_nFd) == 0 ? 0 : errno;
}

int CExportTarget::Place() {
    if (!m_bOpen) return m_nError != 0 ? m_nError : EBADF;
    if (m_heldName.isEmpty()) {
        // An unnamed file takes a name of its own first: a link never replaces a name, a rename does, in one step.
        const QByteArray writer = WriterName();
        const int error = TakeFreeName(
            [this, &writer](const QByteArray& name) {
                return ::linkat(AT_FDCWD, writer.constData(), m_nDirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0
                           ? 0
                           : errno;
            },
            &m_heldName);
        if (error != 0) return error;
    }
    // The rename replaces a link at the path itself, never the file it points to.
    if (::renameat(m_nDirFd, m_heldName.constData(), m_nDirFd, m_name.constData()) != 0) return errno;
    m_bPlaced = true;
    return 0;
}
