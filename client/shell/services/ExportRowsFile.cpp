#include "services/ExportRowsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The most of the sheet's head that is taken over: the library writes a few hundred bytes before the rows.
constexpr int64_t kMaxHeadBytes = 16 << 20;

// A new file of the folder without a name, or with one removed at once where the file system has no such files.
int MakeFile(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    QByteArray name = folder + "/.orvane-rows-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.constData());
    return named;
}

// Where a seek of a stream of size bytes leads from at, or -1 when outside the stream.
int64_t SeekTarget(int64_t at, int64_t size, off64_t offset, int whence) {
    int64_t base = -1;
    if (whence == SEEK_SET) base = 0;
    if (whence == SEEK_CUR) base = at;
    if (whence == SEEK_END) base = size;
    const int64_t target = base + offset;
    return base < 0 || target < 0 || target > size ? -1 : target;
}

}  // namespace

CExportRowsFile::CExportRowsFile(const QByteArray& folder) {
    m_nFd = MakeFile(folder);
    if (m_nFd < 0) {
        m_nError = errno;
        return;
    }
    static constexpr cookie_io_functions_t kRows{
        .read = &ReadRows, .write = &WriteRows, .seek = &SeekRows, .close = &CloseRows};
    m_rows = ::fopencookie(this, "w+", kRows);
    if (m_rows == nullptr) m_nError = ENOMEM;
}

CExportRowsFile::~CExportRowsFile() {
    CloseStreams();
    if (m_nFd >= 0) ::close(m_nFd);
}

void CExportRowsFile::HandOverAt(FILE** sheetFile, std::function<bool()> stop) {
    m_pSheetFile = sheetFile;
    m_stop = std::move(stop);
}

void CExportRowsFile::CloseStreams() {
    // Each stream's close forgets it.
    if (m_sheet != nullptr) std::fclose(m_sheet);
    if (m_rows != nullptr) std::fclose(m_rows);
}

int CExportRowsFile::Fail(int error) {
    if (m_nError == 0) m_nError = error;
    return m_nError;
}

int64_t CExportRowsFile::SheetSize() const {
    return m_head.size() + m_nRowBytes + m_tail.size();
}

ssize_t CExportRowsFile::WriteRows(void* cookie, const char* data, size_t size) {
    auto* self = static_cast<CExportRowsFile*>(cookie);
    // Rows are only ever appended.
    if (self->m_nError != 0 || self->m_nRowsAt != self->m_nRowBytes) {
        self->Fail(EINVAL);
        return 0;
    }
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(self->m_nFd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            self->Fail(n < 0 ? errno : EIO);
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    self->m_nRowBytes += static_cast<int64_t>(size);
    self->m_nRowsAt = self->m_nRowBytes;
    return static_cast<ssize_t>(size);
}

ssize_t CExportRowsFile::ReadRows(void* cookie, char*, size_t) {
    // The packing's copy of the rows: it finds none to copy, and reads the sheet from here instead.
    static_cast<CExportRowsFile*>(cookie)->HandOver();
    return 0;
}

int CExportRowsFile::SeekRows(void* cookie, off64_t* offset, int whence) {
    auto* self = static_cast<CExportRowsFile*>(cookie);
    const int64_t target = SeekTarget(self->m_nRowsAt, self->m_nRowBytes, *offset, whence);
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    *offset = self->m_nRowsAt = target;
    return 0;
}

int CExportRowsFile::CloseRows(void* cookie) {
    static_cast<CExportRowsFile*>(cookie)->m_rows = nullptr;
    return 0;
}

void CExportRowsFile::HandOver() {
    if (m_sheet != nullptr) return;
    if (m_pSheetFile == nullptr || *m_pSheetFile == nullptr || *m_pSheetFile == m_rows) {
        Fail(EINVAL);
        return;
    }
    static constexpr cookie_io_functions_t kSheet{
        .read = &ReadSheet, .write = &WriteSheet, .seek = &SeekSheet, .close = &CloseSheet};
    m_sheet = ::fopencookie(this, "w+", kSheet);
    if (m_sheet == nullptr) {
        Fail(ENOMEM);  // the library copies no row: a sheet that is not whole
        return;
    }
    FILE* const head = *m_pSheetFile;
    if (std::fflush(head) != 0) {
        Fail(errno);
    } else {
        const int fd = fileno(head);
        struct stat file {};
        if (::fstat(fd, &file) != 0) {
            Fail(errno);
        } else if (file.st_size > kMaxHeadBytes) {
            Fail(EFBIG);
        } else {
            m_head.resize(static_cast<qsizetype>(file.st_size));
            for (qsizetype done = 0; done < m_head.size() && m_nError == 0;) {
                const ssize_t n = ::pread(fd, m_head.data() + done, static_cast<size_t>(m_head.size() - done), done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) Fail(n < 0 ? errno : EIO);
                done += std::max<ssize_t>(n, 0);
            }
        }
    }
    std::fclose(head);
    *m_pSheetFile = m_sheet;
    m_nSheetAt = SheetSize();  // the library goes on writing at the end
}

ssize_t CExportRowsFile::WriteSheet(void* cookie, const char* data, size_t size) {
    auto* self = static_cast<CExportRowsFile*>(cookie);
    // The tail is only ever appended.
    if (self->m_nSheetAt != self->SheetSize()) {
        self->Fail(EINVAL);
        return 0;
    }
    self->m_tail.append(data, static_cast<qsizetype>(size));
    self->m_nSheetAt = self->SheetSize();
    return static_cast<ssize_t>(size);
}

ssize_t CExportRowsFile::ReadSheet(void* cookie, char* data, size_t size) {
    auto* self = static_cast<CExportRowsFile*>(cookie);
    if (self->m_stop && self->m_stop()) self->Fail(ECANCELED);
    if (self->m_nError != 0) {
        errno = self->m_nError;
        return -1;
    }
    const int64_t at = self->m_nSheetAt;
    const int64_t headEnd = self->m_head.size();
    const int64_t rowsEnd = headEnd + self->m_nRowBytes;
    const int64_t total = self->SheetSize();
    if (at >= total) {
        self->m_bSheetWhole = self->m_nSheetServed == total;
        return 0;
    }
    ssize_t got = 0;
    if (at < headEnd) {
        got = static_cast<ssize_t>(std::min<int64_t>(static_cast<int64_t>(size), headEnd - at));
        std::memcpy(data, self->m_head.constData() + at, static_cast<size_t>(got));
    } else if (at < rowsEnd) {
        const auto want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), rowsEnd - at));
        do {
            got = ::pread(self->m_nFd, data, want, at - headEnd);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            errno = self->Fail(got < 0 ? errno : EIO);  // the file holds less than was written into it
            return -1;
        }
    } else {
        got = static_cast<ssize_t>(std::min<int64_t>(static_cast<int64_t>(size), total - at));
        std::memcpy(data, self->m_tail.constData() + (at - rowsEnd), static_cast<size_t>(got));
    }
    if (at == self->m_nSheetServed) {
        self->m_nSheetServed += got;
        self->m_nSheetCrc = static_cast<uint32_t>(
            ::crc32(self->m_nSheetCrc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(got)));
    }
    self->m_nSheetAt += got;
    return got;
}

int CExportRowsFile::SeekSheet(void* cookie, off64_t* offset, int whence) {
    auto* self = static_cast<CExportRowsFile*>(cookie);
    const int64_t target = SeekTarget(self->m_nSheetAt, self->SheetSize(), *offset, whence);
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    *offset = self->m_nSheetAt = target;
    return 0;
}

int CExportRowsFile::CloseSheet(void* cookie) {
    static_cast<CExportRowsFile*>(cookie)->m_sheet = nullptr;
    return 0;
}
