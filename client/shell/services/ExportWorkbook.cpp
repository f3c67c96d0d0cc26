#include "services/ExportWorkbook.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <xlsxwriter.h>

namespace {

constexpr int kMaxSheetNameChars = 31;
constexpr int kMaxCellBytes = 32767;  // the most UTF-8 text one cell of the format holds
// Beyond the copy of the rows, what the packing writes beside them: the package's other parts, a few kB.
constexpr unsigned long long kPackingSpareBytes = 1ULL << 20;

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

}  // namespace

CExportWorkbook::CExportWorkbook(const QString& path, const QString& sheetName, const QString& tmpFolder)
    : m_tmpFolder(QFile::encodeName(tmpFolder)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpFolder.isEmpty() ? nullptr : m_tmpFolder.data();
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (m_workbook == nullptr) {
        Fail(ExportFailure::Other, false);
        return;
    }
    // No sheet also when the temporary file of its rows cannot be made.
    errno = 0;
    m_sheet = workbook_add_worksheet(m_workbook, SheetName(sheetName).toUtf8().constData());
    if (m_sheet == nullptr) Fail(FileFailure(errno), true);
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
    if (m_sheet == nullptr || m_failure != ExportFailure::None) return false;
    const auto row = static_cast<lxw_row_t>(m_nNextRow);
    for (int c = 0; c < cells.size(); ++c) {
        const lxw_error error =
            worksheet_write_string(m_sheet, row, static_cast<lxw_col_t>(c), CellBytes(cells[c]).constData(), nullptr);
        if (error != LXW_NO_ERROR) return Fail(ExportFailure::Other, false);
    }
    ++m_nNextRow;
    // The row before this one went to the rows file as this one began. The file only grows: a write that fails
    // found no room.
    if (m_sheet->optimize_tmpfile != nullptr && std::ferror(m_sheet->optimize_tmpfile) != 0)
        return Fail(ExportFailure::NoRoom, true);
    return true;
}

bool CExportWorkbook::RowsFileIsWhole() {
    FILE* rows = m_sheet != nullptr ? m_sheet->optimize_tmpfile : nullptr;
    if (rows == nullptr) return true;
    // The last row is still the library's: written now, its write is checked with the others'.
    if (m_sheet->optimize_row != nullptr) lxw_worksheet_write_single_row(m_sheet);
    if (std::fflush(rows) != 0 || std::ferror(rows) != 0) return Fail(ExportFailure::NoRoom, true);
    // The packing copies the rows into a second file of the folder before it zips them, and cuts that copy short
    // without a word when the folder runs out of room.
    struct stat file {};
    struct statvfs disk {};
    if (::fstat(fileno(rows), &file) == 0 && ::fstatvfs(fileno(rows), &disk) == 0 && disk.f_blocks > 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize <
            static_cast<unsigned long long>(file.st_size) + kPackingSpareBytes)
        return Fail(ExportFailure::NoRoom, true);
    return true;
}

bool CExportWorkbook::Close() {
    if (m_workbook == nullptr || m_failure != ExportFailure::None || !RowsFileIsWhole()) {
        Discard();
        return false;
    }
    errno = 0;
    const lxw_error error = workbook_close(m_workbook);
    const int systemError = errno;
    m_workbook = nullptr;
    m_sheet = nullptr;
    switch (error) {
        case LXW_NO_ERROR:
            return true;
        case LXW_ERROR_CREATING_TMPFILE:
            return Fail(FileFailure(systemError), true);
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
            return Fail(FileFailure(systemError), false);
        default:
            return Fail(ExportFailure::Other, false);
    }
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
    // Freeing a workbook leaves the temporary file of its rows open, and so its space taken.
    if (m_sheet != nullptr && m_sheet->optimize_tmpfile != nullptr) {
        std::fclose(m_sheet->optimize_tmpfile);
        m_sheet->optimize_tmpfile = nullptr;
    }
    lxw_workbook_free(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
}
