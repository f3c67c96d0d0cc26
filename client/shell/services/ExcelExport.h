#pragma once

// The one spreadsheet exporter of the report lists: what a list shows (its columns without the last two,
// which carry a row's key and status word) is written into a new .xlsx workbook, headings in the first row,
// every cell as text. The operator picks the file through the shell's file chooser; the workbook is then
// written by a CExportRun while the program goes on, and every outcome is shown by the export itself
// (language texts 35051-35060). UI thread.

#include <QString>
#include <QtCore/qnamespace.h>

class QAbstractItemModel;
class QAbstractItemView;
class QDateTime;
class QWidget;

// A list's model may answer this role with the text a cell is exported with where showing the cell starts work
// that an export of every row must not (a look-up sent for the cell): the text as shown, without that work.
// Without an answer the export takes the display text.
constexpr int kExportTextRole = Qt::UserRole + 0x4578;

class CExcelExport {
public:
    // The proposed file name without extension; empty: the local time of the export.
    QString m_strDefaultName;

    // Exports the view's model under the table (sheet) name; the export belongs to the view.
    void ExportListCtrlToExcel(QAbstractItemView* list, const QString& tableName);
    // Nothing at all when the list has no rows, or while an export of the owner is under way (its busy
    // indicator shows it). Otherwise asks for the file and starts the export, which the owner (may be null)
    // holds: closing the owner before the workbook is whole cancels it and leaves no file.
    void ExportModelToExcel(const QAbstractItemModel& model, const QString& tableName, QWidget* owner);

    // Asks for the target and makes its folders; true with the path when one was chosen. An existing file the
    // operator agreed to replace stays until the export's workbook is whole and takes its place.
    bool ChooseExportFile(QString& path, QWidget* owner) const;
    // The default name with ".xlsx": m_strDefaultName, or the time as "%04d%02d%02d%02d%02d%02d".
    QString DefaultFileName(const QDateTime& now) const;
};

// Creates the folders of the path (and the path itself unless it names a file); true when the path exists
// afterwards.
bool MakeDirsOfPath(const QString& path, bool bNamesFile);
