#include "services/ExportWorkbook.h"

#include <QFile>

#include <cstdio>

#include <xlsxwriter.h>

namespace {

constexpr int kMaxSheetNameChars = 31;
constexpr int kMaxCellBytes = 32767;  // the most UTF-8 text one cell of the format holds

// The cell's UTF-8 text, cut to what a cell holds (a UTF-16 unit takes at most 3 bytes).
QByteArray CellBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxCellBytes) bytes = text.left(kMaxCellBytes / 3).toUtf8();
    return bytes;
}

}  // namespace

CExportWorkbook::CExportWorkbook(const QString& path, const QString& sheetName, const QString& tmpFolder)
    : m_path(path), m_tmpFolder(QFile::encodeName(tmpFolder)) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tmpFolder.isEmpty() ? nullptr : m_tmpFolder.data();
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (m_workbook == nullptr) {
        Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // No sheet also when the temporary file of its rows cannot be made.
    m_sheet = workbook_add_worksheet(m_workbook, SheetName(sheetName).toUtf8().constData());
    if (m_sheet == nullptr) Fail(LXW_ERROR_CREATING_TMPFILE);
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
    if (m_sheet == nullptr || !m_error.isEmpty()) return false;
    const auto row = static_cast<lxw_row_t>(m_nNextRow);
    for (int c = 0; c < cells.size(); ++c) {
        const lxw_error error =
            worksheet_write_string(m_sheet, row, static_cast<lxw_col_t>(c), CellBytes(cells[c]).constData(), nullptr);
        if (error != LXW_NO_ERROR) return Fail(error);
    }
    ++m_nNextRow;
    return true;
}

bool CExportWorkbook::Close() {
    if (m_workbook == nullptr || !m_error.isEmpty()) {
        Discard();
        return false;
    }
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error == LXW_NO_ERROR) return true;
    // A workbook cut off in the middle is no readable file: nothing is left that looks like an export.
    QFile::remove(m_path);
    return Fail(error);
}

bool CExportWorkbook::Fail(int error) {
    if (m_error.isEmpty()) m_error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)));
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
