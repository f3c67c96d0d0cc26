#pragma once

// One spreadsheet export under way. Its file is a new file of the target's folder that takes the path's place only
// when the workbook in it is whole (CExportTarget); the folder and the name are tried at the start, so a folder that
// cannot be written or a name too long for it is told at once, before any row is read, and the path keeps what it had
// until then. The list's rows are read
// on the UI thread in slices of a few milliseconds and handed through a bounded queue (CExportRowQueue) to a worker of
// the application's thread pool, which writes them into the workbook (CExportWorkbook); the busy indicator shows over
// the owner meanwhile.
//
// The workbook holds the list as it stood at the click: the rows the list held when the export started, in their
// order then, each once, with the texts a row shows when the reading reaches it. The reading keeps two places of
// the list, the next row to read and the last row at the click (the rows from one to the other are those still to
// read), and follows the list's changes by them:
//  - rows added after the click are not of that list and are passed over: those that come before the rows still
//    to read (a new alarm on top, rows inserted among the rows read) and those after the click's last row (rows
//    appended, as a growing track's);
//  - rows removed that were read already, or that came after the click, leave the workbook as it is;
//  - what cannot be followed ends the export without a workbook: rows inserted among the rows still to read, rows
//    removed before they were read, the rows put in a new order (a sort, rows moved), the list emptied or filled
//    anew (a reset: a page switch, a list that clears itself at its limit or reloads, a track cleared or
//    replaced). The operator is told that the list changed (text 35056), and the path keeps what it had.
// Once every row of the click's list is read, the list's changes no longer touch the export.
//
// The run belongs to its owner widget: the owner's destruction, the model's, or the application quitting cancels
// it: the worker stops at its next batch of rows or piece of the packing, the held file is neither synced nor
// placed, the path keeps what it had, and nothing is told. Otherwise the
// operator is told the outcome, text 35053 and the path for a whole workbook, or the text of the failure's kind
// (35052, 35054, 35056-35060) and the path of the file or folder concerned, and the run deletes itself. A path
// takes one export at a time: another export to a path that one is writing is refused at once. The application
// waits for its thread pool before it ends, so a worker finishes its cleanup. UI thread.

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "services/ExportFailure.h"

class CDlgLoading;
class CExportTarget;
class QAbstractItemModel;
class QWidget;

class CExportRun : public QObject {
    Q_OBJECT
public:
    // Starts the export of the model's rows into a new workbook at path; owner (may be null) holds the run and
    // shows the busy indicator. A path that cannot be written is told before this returns; otherwise reading
    // begins at the next turn of the event loop.
    static void Start(const QAbstractItemModel& model, const QString& path, const QString& tableName, QWidget* owner);
    // The export under way that the owner holds, or null.
    static CExportRun* RunningFor(const QWidget* owner);
    // For tests: probe runs on the worker before each piece of the packing it reads (null: none).
    static void SetPackingProbeForTests(std::function<void()> probe);
    ~CExportRun() override;

    struct Shared;

private:
    CExportRun(const QAbstractItemModel& model, const QString& path, QWidget* owner);
    static void Write(const std::shared_ptr<Shared>& shared, std::shared_ptr<CExportTarget> target,
                      const QString& tableName, const QString& rowsFolder, const QStringList& headings);
    void QueueSlice();
    void ReadSlice();
    // Rows of the click's list are still to read.
    bool IsReading() const { return m_nextRow.isValid(); }
    // The list changed in a way the reading cannot follow.
    void OnListChanged();
    void Cancel();
    void HideIndicator();
    // The path is free for another export.
    void LetGoOfPath();
    void OnWritten(ExportFailure failure, const QString& where);

    QPointer<const QAbstractItemModel> m_model;
    std::shared_ptr<Shared> m_shared;
    QPointer<CDlgLoading> m_pIndicator;
    QString m_strPath;
    int m_nColumns = 0;
    // Column 0 of the next row to read and of the click's last row; both invalid once every row is read.
    QPersistentModelIndex m_nextRow;
    QPersistentModelIndex m_lastRow;
    bool m_bSliceQueued = false;
    bool m_bHoldsPath = false;
};
