#include "services/ExportTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <limits>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Attempts at a free name before the folder is taken as one that cannot be written.
constexpr int kNameAttempts = 32;
constexpr mode_t kFileMode = 0666;  // narrowed by the umask, as any new file of the operator's
constexpr char kHeldPrefix[] = ".orvane-export-";
constexpr int kHeldPrefixBytes = sizeof(kHeldPrefix) - 1;
constexpr int kKeyChars = 13;            // a 64-bit number in base 36
constexpr int kMaxNumberDigits = 20;     // a 64-bit number in base 10
constexpr int kStatStartTimeField = 22;  // of /proc/<pid>/stat, counted from 1

std::atomic<bool> g_bUnnamedFiles{true};

QByteArray Key(quint64 value) {
    return QByteArray::number(value, 36).rightJustified(kKeyChars, '0');
}

QByteArray ReadSmallFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// What tells this host's processes apart from those of another host or container that writes into the same folder:
// its name, its machine id, and the namespace its process ids are counted in.
const QByteArray& HostKey() {
    static const QByteArray key = [] {
        char host[256] = {};
        ::gethostname(host, sizeof(host) - 1);
        char namespaceLink[64] = {};
        static_cast<void>(::readlink("/proc/self/ns/pid", namespaceLink, sizeof(namespaceLink) - 1));
        const QByteArray identity =
            QByteArray(host) + '\0' + ReadSmallFile("/etc/machine-id").trimmed() + '\0' + namespaceLink;
        quint64 hash = 14695981039346656037ULL;  // FNV-1a
        for (const char c : identity) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return Key(hash);
    }();
    return key;
}

// The start time of the process (clock ticks since the boot), 0 when it cannot be read; false when there is no
// such process.
bool StartTimeOf(pid_t pid, quint64* start) {
    *start = 0;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
    const QByteArray stat = ReadSmallFile(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData());
    // The command's name may hold spaces and parentheses: the fields are counted after its last ')'.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) return true;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kIndex = kStatStartTimeField - 3;  // the fields after the name begin with the third
    if (fields.size() > kIndex) *start = fields[kIndex].toULongLong();
    return true;
}

// A held file's maker, as its name tells it.
struct Maker {
    QByteArray host;
    pid_t pid = 0;
    quint64 start = 0;
};

bool IsKey(const QByteArray& text) {
    if (text.size() != kKeyChars) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

bool IsNumber(const QByteArray& text) {
    if (text.isEmpty() || text.size() > kMaxNumberDigits || (text.size() > 1 && text[0] == '0')) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The maker a held name tells; false for a name of another shape.
bool MakerOf(const QByteArray& name, Maker* maker) {
    if (!name.startsWith(kHeldPrefix)) return false;
    const QList<QByteArray> parts = name.mid(kHeldPrefixBytes).split('-');
    if (parts.size() != 4 || !IsKey(parts[0]) || !IsNumber(parts[1]) || !IsNumber(parts[2]) || !IsKey(parts[3]))
        return false;
    bool bPid = false;
    const qint64 pid = parts[1].toLongLong(&bPid);
    bool bStart = false;
    const quint64 start = parts[2].toULongLong(&bStart);
    if (!bPid || !bStart || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    *maker = {parts[0], static_cast<pid_t>(pid), start};
    return true;
}

// The maker is known to be gone: no process of its id, or one started at another time. A process whose start time
// cannot be read, or a maker that could not read its own, is taken as the maker.
bool IsGone(const Maker& maker) {
    quint64 start = 0;
    if (!StartTimeOf(maker.pid, &start)) return true;
    return start != 0 && maker.start != 0 && start != maker.start;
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
    // A name the folder cannot take is told now, not when the whole file is to take it.
    if (const long maxName = ::fpathconf(m_nDirFd, _PC_NAME_MAX); maxName > 0 && m_name.size() > maxName) {
        m_nError = ENAMETOOLONG;
        return;
    }
    if (g_bUnnamedFiles.load()) {
        m_nFd = ::openat(m_nDirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
        if (m_nFd >= 0) {
            m_bUnnamed = true;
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
    Maker maker;
    return MakerOf(name, &maker);
}

QByteArray CExportTarget::NewHeldName() {
    const pid_t pid = ::getpid();
    quint64 start = 0;
    StartTimeOf(pid, &start);
    return kHeldPrefix + HostKey() + '-' + QByteArray::number(pid) + '-' + QByteArray::number(start) + '-' +
           Key(QRandomGenerator::global()->generate64());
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
            // The file takes the writer's name's place.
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
        Maker maker;
        if (MakerOf(name, &maker) && maker.host == HostKey() && IsGone(maker)) names.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray& name : names) {
        // Looked at, never opened: a plain file of this user that no other name leads to.
        struct stat held {};
        if (::fstatat(m_nDirFd, name.constData(), &held, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(held.st_mode) &&
            held.st_uid == ::geteuid() && held.st_nlink == 1)
            ::unlinkat(m_nDirFd, name.constData(), 0);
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
