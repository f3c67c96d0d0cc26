#pragma once

// One export workbook as it is written: a new .xlsx file with one sheet, every cell a text, rows added in
// order. Only the row being added is held in memory; the rows before it wait in a file of the given folder
// (CExportRowsFile, removed from the folder as soon as it is made, so nothing of it stays behind), from which
// Close packs them straight into the workbook. Every write and read of the rows is checked. The package's other parts
// the spreadsheet library writes into that folder without looking at the outcome: the room they take is asked before
// they are packed, and the packed file is read back (CheckExportPackage), so Close succeeds only for a package whose
// every part is whole. The file at the path is the caller's: it is opened only by Close, and what a failed Close
// wrote into it is the caller's to discard. Used by one thread at a time.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "services/ExportFailure.h"

class CExportRowsFile;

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

    // The next row; false (and Failure tells why) once the workbook cannot take more.
    bool AddRow(const QStringList& cells);
    // Writes the file; false with Failure's reason when it cannot be written completely. stop (may be empty) is
    // asked while the rows are packed, a piece at a time; true stops the packing, which then fails.
    bool Close(const std::function<bool()>& stop = {});
    // The first failure; None while there was none.
    ExportFailure Failure() const { return m_failure; }
    // The failure concerns the folder where the rows wait, not the file at the path.
    bool FailedInTmpFolder() const { return m_bFailedInTmpFolder; }

    // The name the sheet gets for a table name.
    static QString SheetName(const QString& tableName);

private:
    bool Fail(ExportFailure failure, bool bInTmpFolder);
    // The rows written so far reached their file, and the folder has room for what the packing writes there.
    bool ReadyToPack();
    // The packed file read back is whole, its sheet what the rows file handed over.
    bool IsPackageWhole(const std::function<bool()>& stop);
    void Discard();

    QByteArray m_path;
    QByteArray m_tmpFolder;  // the workbook keeps a pointer to it until it is closed or freed
    std::unique_ptr<CExportRowsFile> m_rows;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    int m_nNextRow = 0;
    ExportFailure m_failure = ExportFailure::None;
    bool m_bFailedInTmpFolder = false;
};
