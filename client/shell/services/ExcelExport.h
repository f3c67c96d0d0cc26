#pragma once

// The one spreadsheet exporter of the report lists: what a list shows (its columns without the last two,
// which carry a row's key and status word) is written into a new .xlsx workbook, headings in the first row,
// every cell as text. The operator picks the file through the shell's file chooser; every outcome is shown by
// the exporter itself (language texts 35051-35055). UI thread; the export runs synchronously.

#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;
class QAbstractItemView;
class QDateTime;
class QWidget;

// The texts of one export: the headings and, per row, one text per heading.
struct ExportTable {
    QStringList headings;
    std::vector<QStringList> rows;
};

class CExcelExport {
public:
    // The proposed file name without extension; empty: the local time of the export.
    QString m_strDefaultName;

    // Exports the view's model under the table (sheet) name: nothing at all when the list has no rows.
    void ExportListCtrlToExcel(const QAbstractItemView* list, const QString& tableName);
    void ExportModelToExcel(const QAbstractItemModel& model, const QString& tableName, QWidget* owner);

    // Asks for the target; true with the path when one was chosen and nothing of that name is in the way (an
    // existing file the operator agreed to replace is deleted; when that fails, text 35054 and false).
    bool ChooseExportFile(QString& path, QWidget* owner) const;
    // The default name with ".xlsx": m_strDefaultName, or the time as "%04d%02d%02d%02d%02d%02d".
    QString DefaultFileName(const QDateTime& now) const;
};

// Headings and cell texts (display role) of every column but the last two, rows in model order.
ExportTable ReadExportTable(const QAbstractItemModel& model);
// Writes a new workbook with one sheet (name made acceptable to the format: at most 31 characters, none of
// "[]:*?/\"); false with the writer's reason in *pError when the file cannot be written completely, in which
// case no file is left behind.
bool WriteExportWorkbook(const QString& path, const QString& sheetName, const ExportTable& table, QString* pError);
// Creates the folders of the path (and the path itself unless it names a file); true when the path exists
// afterwards.
bool MakeDirsOfPath(const QString& path, bool bNamesFile);
