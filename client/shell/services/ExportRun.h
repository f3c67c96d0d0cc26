#pragma once

// One spreadsheet export under way. The list's rows are read on the UI thread in slices of a few milliseconds
// and handed through a bounded queue (CExportRowQueue) to a worker of the application's thread pool, which
// writes them into the workbook (CExportWorkbook); the busy indicator shows over the owner meanwhile. Rows
// inserted or removed before the rows still to read move the reading with them, a re-sorted list is read on
// after the row read last, and a list emptied for new content (a model reset) has no rows left to read, as a
// list that shrank below the reading.
//
// The run belongs to its owner widget: the owner's destruction, the model's, or the application quitting
// cancels it: the worker stops at its next batch of rows, no file is left at the path (one that was being
// packed is removed once packed) and nothing is told. Otherwise the operator is told the outcome, text 35053
// and the path for a whole workbook, the writer's reason for a failed one (which leaves no file), and the run
// deletes itself. The application waits for its thread pool before it ends, so a worker finishes its cleanup.
// UI thread.

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CDlgLoading;
class QAbstractItemModel;
class QWidget;

class CExportRun : public QObject {
    Q_OBJECT
public:
    // Starts the export of the model's rows into a new workbook at path; owner (may be null) holds the run and
    // shows the busy indicator. Reading begins at the next turn of the event loop.
    static void Start(const QAbstractItemModel& model, const QString& path, const QString& tableName, QWidget* owner);
    // The export under way that the owner holds, or null.
    static CExportRun* RunningFor(const QWidget* owner);
    ~CExportRun() override;

    struct Shared;

private:
    CExportRun(const QAbstractItemModel& model, QWidget* owner);
    void QueueSlice();
    void ReadSlice();
    void Cancel();
    void HideIndicator();
    void OnWritten(bool bWhole, const QString& error);

    QPointer<const QAbstractItemModel> m_model;
    std::shared_ptr<Shared> m_shared;
    QPointer<CDlgLoading> m_pIndicator;
    QString m_strPath;
    int m_nColumns = 0;
    // Column 0 of the row read last; invalid before the first row, or when every row read so far is gone.
    QPersistentModelIndex m_lastRead;
    bool m_bListReset = false;
    bool m_bSliceQueued = false;
};
