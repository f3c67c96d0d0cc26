#include "services/ExportTarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Attempts at a free hidden name before the folder is taken as one that cannot be written.
constexpr int kNameAttempts = 32;
constexpr mode_t kFileMode = 0666;  // narrowed by the umask, as any new file of the operator's

}  // namespace

CExportTarget::CExportTarget(const QString& path) {
    const QFileInfo info(path);
    m_name = QFile::encodeName(info.fileName());
    m_nDirFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_nDirFd < 0) {
        m_nError = errno;
        return;
    }
    m_nFd = ::openat(m_nDirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
    if (m_nFd >= 0) return;
    // A file system without unnamed files: a named one of its own.
    m_nError = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? MakeNamed() : errno;
}

CExportTarget::~CExportTarget() {
    if (m_nFd >= 0) {
        // The spreadsheet library leaves its own stream on the file open when packing fails: emptied, the file
        // gives its space back all the same.
        if (!m_bPlaced) static_cast<void>(::ftruncate(m_nFd, 0));
        ::close(m_nFd);
    }
    if (!m_bPlaced && !m_heldName.isEmpty()) ::unlinkat(m_nDirFd, m_heldName.constData(), 0);
    if (m_nDirFd >= 0) ::close(m_nDirFd);
}

int CExportTarget::MakeNamed() {
    return TakeFreeName([this](const QByteArray& name) {
        m_nFd = ::openat(m_nDirFd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        return m_nFd >= 0 ? 0 : errno;
    });
}

int CExportTarget::TakeFreeName(const std::function<int(const QByteArray& name)>& make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = '.' + m_name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int error = make(name);
        if (error == 0) {
            m_heldName = name;
            return 0;
        }
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

QByteArray CExportTarget::WriterName() const {
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_nFd);
}

int CExportTarget::Sync() {
    if (m_nFd < 0) return m_nError;
    return ::fsync(m_nFd) == 0 ? 0 : errno;
}

int CExportTarget::Place() {
    if (m_nFd < 0) return m_nError;
    if (m_heldName.isEmpty()) {
        // An unnamed file takes a hidden name first: a link never replaces a name, a rename does, in one step.
        const QByteArray writer = WriterName();
        const int error = TakeFreeName([this, &writer](const QByteArray& name) {
            return ::linkat(AT_FDCWD, writer.constData(), m_nDirFd, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                              : errno;
        });
        if (error != 0) return error;
    }
    // The rename replaces a link at the path itself, never the file it points to.
    if (::renameat(m_nDirFd, m_heldName.constData(), m_nDirFd, m_name.constData()) != 0) return errno;
    m_bPlaced = true;
    return 0;
}
