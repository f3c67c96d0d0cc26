#include "services/ExcelExport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include "common/FileChooser.h"
#include "controls/ControlsEnv.h"

namespace {

constexpr int kTextChooseTitle = 35051;
constexpr int kTextExported = 35053;
constexpr int kTextCannotReplace = 35054;
constexpr int kTextFilter = 35055;
// The columns every report list keeps for itself at its end: the row's key and its status word.
constexpr int kKeyColumns = 2;
constexpr int kMaxSheetNameChars = 31;
constexpr int kMaxCellBytes = 32767;  // the most UTF-8 text one cell of the format holds

QString SheetName(const QString& tableName) {
    QString name;
    for (QChar c : tableName) name += QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20 ? u'_' : c;
    while (name.startsWith(u'\'')) name.remove(0, 1);
    name.truncate(kMaxSheetNameChars);
    while (name.endsWith(u'\'')) name.chop(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

// The cell's UTF-8 text, cut to what a cell holds (a UTF-16 unit takes at most 3 bytes).
QByteArray CellBytes(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxCellBytes) bytes = text.left(kMaxCellBytes / 3).toUtf8();
    return bytes;
}

QString WriterError(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

}  // namespace

ExportTable ReadExportTable(const QAbstractItemModel& model) {
    ExportTable table;
    const int columns = std::max(0, model.columnCount() - kKeyColumns);
    for (int c = 0; c < columns; ++c) table.headings << model.headerData(c, Qt::Horizontal).toString();
    // The row count is read again for every row: a list may shrink while its cells are asked for.
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << model.data(model.index(r, c)).toString();
        table.rows.push_back(std::move(cells));
    }
    return table;
}

bool WriteExportWorkbook(const QString& path, const QString& sheetName, const ExportTable& table, QString* pError) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (!workbook) {
        if (pError) *pError = WriterError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, SheetName(sheetName).toUtf8().constData());
    lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_INVALID_SHEETNAME_CHARACTER;
    const auto write = [&](lxw_row_t row, lxw_col_t column, const QString& text) {
        if (error == LXW_NO_ERROR)
            error = worksheet_write_string(sheet, row, column, CellBytes(text).constData(), nullptr);
    };
    for (int c = 0; c < table.headings.size(); ++c) write(0, c, table.headings[c]);
    for (size_t r = 0; r < table.rows.size() && error == LXW_NO_ERROR; ++r)
        for (int c = 0; c < table.rows[r].size(); ++c) write(static_cast<lxw_row_t>(r + 1), c, table.rows[r][c]);
    const lxw_error closed = workbook_close(workbook);
    if (error == LXW_NO_ERROR) error = closed;
    if (error == LXW_NO_ERROR) return true;
    // A workbook cut off in the middle is no readable file: nothing is left that looks like an export.
    QFile::remove(path);
    if (pError) *pError = WriterError(error);
    return false;
}

bool MakeDirsOfPath(const QString& path, bool bNamesFile) {
    const QString folder = bNamesFile ? QFileInfo(path).path() : path;
    QDir().mkpath(folder);
    return QFileInfo::exists(path);
}

QString CExcelExport::DefaultFileName(const QDateTime& now) const {
    const QString base = m_strDefaultName.isEmpty() ? now.toString(QStringLiteral("yyyyMMddHHmmss")) : m_strDefaultName;
    return base + QStringLiteral(".xlsx");
}

bool CExcelExport::ChooseExportFile(QString& path, QWidget* owner) const {
    const QString filter = controls::LangText(kTextFilter) + QStringLiteral(" (*.xlsx)");
    // The dialog adds the suffix to a name typed without one, so it asks before that file is replaced.
    const QString chosen =
        shell::ChooseSaveFile(owner, controls::LangText(kTextChooseTitle),
                              DefaultFileName(QDateTime::currentDateTime()), filter, QStringLiteral("xlsx"));
    if (chosen.isEmpty()) return false;
    if (MakeDirsOfPath(chosen, true) && !QFile::remove(chosen)) {
        controls::ShowMsgTipById(0, kTextCannotReplace);
        return false;
    }
    path = chosen;
    return true;
}

void CExcelExport::ExportListCtrlToExcel(const QAbstractItemView* list, const QString& tableName) {
    if (list && list->model()) ExportModelToExcel(*list->model(), tableName, list->window());
}

void CExcelExport::ExportModelToExcel(const QAbstractItemModel& model, const QString& tableName, QWidget* owner) {
    if (model.rowCount() == 0) return;
    QString path;
    if (!ChooseExportFile(path, owner)) return;
    QString error;
    if (!WriteExportWorkbook(path, tableName, ReadExportTable(model), &error)) {
        // The writer's own reason; 35052 (no spreadsheet driver) has no cause here.
        controls::ShowMsgTip(0, error);
        return;
    }
    controls::ShowMsgTip(
        0, QStringLiteral("%1%2!").arg(controls::LangText(kTextExported), QDir::toNativeSeparators(path)));
}
