#pragma once

// One export workbook as it is written: a new .xlsx file with one sheet, every cell a text, rows added in
// order. Only the row being added is held in memory; the rows before it wait in a temporary file of the
// given folder (removed from the folder as soon as it is made, so nothing of it stays behind) until Close
// packs them into the workbook. Nothing exists at the path before Close, and after a failed Close nothing
// is left there. Used by one thread at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct lxw_workbook;
struct lxw_worksheet;

class CExportWorkbook {
public:
    // The sheet's name is made acceptable to the format (at most 31 characters, none of "[]:*?/\", no
    // apostrophe at either end, "Sheet1" for an empty one). tmpFolder: where the rows wait; it should be on
    // a disk, not in a memory-backed folder.
    CExportWorkbook(const QString& path, const QString& sheetName, const QString& tmpFolder);
    // Discards a workbook that was not closed: nothing is written.
    ~CExportWorkbook();
    CExportWorkbook(const CExportWorkbook&) = delete;
    CExportWorkbook& operator=(const CExportWorkbook&) = delete;

    // The next row; false (and Error tells why) once the workbook cannot take more.
    bool AddRow(const QStringList& cells);
    // Writes the file; false with Error's reason when it cannot be written completely.
    bool Close();
    // The writer's reason for the first failure; empty while there was none.
    QString Error() const { return m_error; }

    // The name the sheet gets for a table name.
    static QString SheetName(const QString& tableName);

private:
    bool Fail(int error);
    void Discard();

    QString m_path;
    QByteArray m_tmpFolder;  // the workbook keeps a pointer to it until it is closed or freed
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    int m_nNextRow = 0;
    QString m_error;
};
