#include "services/ExportWorkbook.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "services/ExportPackageCheck.h"
#include "services/ExportRowsFile.h"

namespace {

constexpr int kMaxSheetNameChars = 31;
constexpr int kMaxCellBytes = 32767;  // the most UTF-8 text one cell of the format holds
// What the packing writes beside the rows, one part at a time: the package's other parts, the largest a few kB.
constexpr off_t kPackingSpareBytes = 64 << 10;
constexpr char kSheetPart[] = "xl/worksheets/sheet1.xml";

// The cell's UTF-8 text, cut to what a cell holds (a UTF-16 unit takes at most 3 bytes).
QByteArray CellBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxCellBytes) bytes = text.left(kMaxCellBytes / 3).toUtf8();
    return bytes;
}

// A failed file operation of the library: what its errno says, else a failure without a kind of its own.
ExportFailure FileFailure(int error) {
    const ExportFailure failure = ExportFailureOfErrno(error);
    return failure == ExportFailure::None ? ExportFailure::Other : failure;
}

// 0 when the folder has room for bytes more, else the errno. The room is taken for a moment, which a disk quota
// counts as it counts any file's; where the file system cannot take room ahead, its free space is asked instead (a
// file system that does not tell it passes, and the packed file's check stands alone).
int RoomIn(const QByteArray& folder, off_t bytes) {
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray name = folder + "/.orvane-room-XXXXXX";
        if ((fd = ::mkostemp(name.data(), O_CLOEXEC)) < 0) return errno;
        ::unlink(name.constData());
    }
    // Taken without growing the file: the room a limit of a file's size would refuse is not what is asked.
    int error = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes) == 0 ? 0 : errno;
    if (error == EOPNOTSUPP || error == ENOSYS) {
        struct statvfs room {};
        const bool bTold = ::fstatvfs(fd, &room) == 0 && room.f_blocks > 0;
        error = bTold && static_cast<unsigned long long>(room.f_bavail) * room.f_frsize <
                             static_cast<unsigned long long>(bytes)
                    ? ENOSPC
                    : 0;
    }
    ::close(fd);
    return error;
}

}  // namespace

CExportWorkbook::CExportWorkbook(const QString& path, const QString& sheetName, const QString& tmpFolder)
    : m_path(QFile::encodeName(path)),
      m_tmpFolder(QFile::encodeName(tmpFolder.isEmpty() ? QDir::tempPath() : tmpFolder)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpFolder.data();
    m_workbook = workbook_new_opt(m_path.constData(), &options);
    if (m_workbook == nullptr) {
        Fail(ExportFailure::Other, false);
        return;
    }
    // No sheet also when the temporary file of its rows cannot be made.
    errno = 0;
    m_sheet = workbook_add_worksheet(m_workbook, SheetName(sheetName).toUtf8().constData());
    if (m_sheet == nullptr) {
        Fail(FileFailure(errno), true);
        return;
    }
    // The sheet's rows go to a file of this workbook's in place of the library's own (still empty), which the
    // library writes its rows into while it keeps one row in memory.
    m_rows = std::make_unique<CExportRowsFile>(m_tmpFolder);
    if (m_rows->Error() != 0) {
        Fail(FileFailure(m_rows->Error()), true);
        return;
    }
    if (m_sheet->optimize_tmpfile == nullptr || m_sheet->file != m_sheet->optimize_tmpfile) {
        Fail(ExportFailure::Other, false);
        return;
    }
    std::fclose(m_sheet->optimize_tmpfile);
    m_sheet->optimize_tmpfile = m_sheet->file = m_rows->Stream();
}

CExportWorkbook::~CExportWorkbook() {
    Discard();
}

QString CExportWorkbook::SheetName(const QString& tableName) {
    QString name;
    for (QChar c : tableName) name += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? u'_' : c;
    while (name.startsWith(u'\'')) name.remove(0, 1);
    name.truncate(kMaxSheetNameChars);
    while (name.endsWith(u'\'')) name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool CExportWorkbook::AddRow(const QStringList& cells) {
    if (m_rows == nullptr || m_failure != ExportFailure::None) return false;
    const auto row = static_cast<lxw_row_t>(m_nNextRow);
    for (int c = 0; c < cells.size(); ++c) {
        const lxw_error error =
            worksheet_write_string(m_sheet, row, static_cast<lxw_col_t>(c), CellBytes(cells[c]).constData(), nullptr);
        if (error != LXW_NO_ERROR) return Fail(ExportFailure::Other, false);
    }
    ++m_nNextRow;
    // The row before this one went to the rows file as this one began.
    if (m_rows->Error() != 0) return Fail(FileFailure(m_rows->Error()), true);
    return true;
}

bool CExportWorkbook::ReadyToPack() {
    // The last row is still the library's: written now, its write is checked with the others'.
    if (m_sheet->optimize_row != nullptr) lxw_worksheet_write_single_row(m_sheet);
    std::fflush(m_rows->Stream());
    if (m_rows->Error() != 0) return Fail(FileFailure(m_rows->Error()), true);
    if (const int error = RoomIn(m_tmpFolder, kPackingSpareBytes); error != 0) return Fail(FileFailure(error), true);
    return true;
}

bool CExportWorkbook::Close(const std::function<bool()>& stop) {
    if (m_workbook == nullptr || m_rows == nullptr || m_failure != ExportFailure::None || !ReadyToPack()) {
        Discard();
        return false;
    }
    m_rows->HandOverAt(&m_sheet->file, stop);
    errno = 0;
    const lxw_error error = workbook_close(m_workbook);
    const int systemError = errno;
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_rows->CloseStreams();
    if (m_rows->Error() != 0) return Fail(FileFailure(m_rows->Error()), true);
    switch (error) {
        case LXW_NO_ERROR:
            // A packing that did not read its rows the way the rows file hands them over made no whole sheet.
            if (m_nNextRow > 0 && !m_rows->IsSheetWhole()) return Fail(ExportFailure::Other, false);
            return IsPackageWhole(stop);
        case LXW_ERROR_CREATING_TMPFILE:
            return Fail(FileFailure(systemError), true);
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
            return Fail(FileFailure(systemError), false);
        default:
            return Fail(ExportFailure::Other, false);
    }
}

bool CExportWorkbook::IsPackageWhole(const std::function<bool()>& stop) {
    const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(FileFailure(errno), false);
    std::optional<ExportPackagePart> sheet;
    if (m_nNextRow > 0) sheet = ExportPackagePart{kSheetPart, m_rows->SheetCrc(), m_rows->SheetSize()};
    const int error = CheckExportPackage(fd, sheet, stop);
    ::close(fd);
    return error == 0 || Fail(FileFailure(error), false);
}

bool CExportWorkbook::Fail(ExportFailure failure, bool bInTmpFolder) {
    if (m_failure == ExportFailure::None) {
        m_failure = failure;
        m_bFailedInTmpFolder = bInTmpFolder;
    }
    return false;
}

void CExportWorkbook::Discard() {
    if (m_workbook == nullptr) return;
    // Freeing a workbook leaves the file of its rows open, and so its space taken.
    if (m_rows != nullptr) m_rows->CloseStreams();
    lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
}
