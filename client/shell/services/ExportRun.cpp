#include "services/ExportRun.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "common/DlgLoading.h"
#include "controls/ControlsEnv.h"
#include "foundation/FileUtil.h"
#include "services/ExcelExport.h"
#include "services/ExportRowQueue.h"
#include "services/ExportWorkbook.h"

namespace {

constexpr int kTextExported = 35053;
// The columns every report list keeps for itself at its end: the row's key and its status word.
constexpr int kKeyColumns = 2;
// A slice of reading ends after this long or this many rows, whichever comes first.
constexpr qint64 kSliceMs = 8;
constexpr int kSliceRows = 512;
// Rows read but not yet written: a few milliseconds of the writer's work.
constexpr size_t kQueuedRows = 2048;

// Where the rows wait before they are packed: on a disk, never in the memory-backed runtime folder. The
// user's cache folder when it is the user's own, else the workbook's own folder.
QString RowsFolderFor(const QString& path) {
    const QString cache = GetCacheSubDir(QString());
    return cache.isEmpty() ? QFileInfo(path).absolutePath() : cache;
}

}  // namespace

// What the run and its worker share. run is read and written on the UI thread only: the worker reaches the
// run by posting to the application, and a run that is gone or cancelled has set it to null.
struct CExportRun::Shared {
    CExportRowQueue queue{kQueuedRows};
    CExportRun* run = nullptr;
};

namespace {

void PostToRun(const std::shared_ptr<CExportRun::Shared>& shared, std::function<void(CExportRun::Shared&)> call) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [shared, call = std::move(call)] { call(*shared); }, Qt::QueuedConnection);
}

// The worker: the headings, then every row the reader hands over, then the workbook packed at the path.
void WriteRows(const std::shared_ptr<CExportRun::Shared>& shared, const QString& path, const QString& tableName,
               const QString& rowsFolder, const QStringList& headings,
               const std::function<void(CExportRun::Shared&, bool, const QString&)>& done) {
    CExportRowQueue& queue = shared->queue;
    CExportWorkbook workbook(path, tableName, rowsFolder);
    bool bWritten = workbook.AddRow(headings);
    std::vector<QStringList> rows;
    bool bReaderWaits = false;
    while (bWritten && queue.Take(rows, &bReaderWaits)) {
        if (bReaderWaits) PostToRun(shared, [done](CExportRun::Shared& s) { done(s, true, QString()); });
        for (const QStringList& row : rows)
            if (!(bWritten = workbook.AddRow(row))) break;
    }
    queue.Close();
    if (queue.IsCancelled()) return;  // the workbook is discarded unwritten
    const bool bWhole = bWritten && workbook.Close();
    // Cancelled while it was packed: the file is not the operator's any more.
    if (queue.IsCancelled()) {
        if (bWhole) QFile::remove(path);
        return;
    }
    const QString error = workbook.Error();
    PostToRun(shared, [done, bWhole, error](CExportRun::Shared& s) { done(s, false, bWhole ? QString() : error); });
}

}  // namespace

void CExportRun::Start(const QAbstractItemModel& model, const QString& path, const QString& tableName, QWidget* owner) {
    auto* run = new CExportRun(model, owner);
    run->m_strPath = path;
    QStringList headings;
    for (int c = 0; c < run->m_nColumns; ++c) headings << model.headerData(c, Qt::Horizontal).toString();
    // A wake-up (the queue has room again) or the end (whole, or the writer's reason), on the UI thread.
    const auto done = [](Shared& shared, bool bWakeUp, const QString& error) {
        if (shared.run == nullptr) return;
        if (bWakeUp) {
            shared.run->QueueSlice();
        } else {
            shared.run->OnWritten(error.isEmpty(), error);
        }
    };
    QThreadPool::globalInstance()->start([shared = run->m_shared, path, tableName, rowsFolder = RowsFolderFor(path),
                                          headings,
                                          done] { WriteRows(shared, path, tableName, rowsFolder, headings, done); });
    run->QueueSlice();
}

CExportRun* CExportRun::RunningFor(const QWidget* owner) {
    return owner != nullptr ? owner->findChild<CExportRun*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CExportRun::CExportRun(const QAbstractItemModel& model, QWidget* owner)
    : QObject(owner), m_model(&model), m_shared(std::make_shared<Shared>()) {
    m_shared->run = this;
    m_nColumns = std::max(0, model.columnCount() - kKeyColumns);
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid() || !m_lastRead.isValid() || m_model == nullptr) return;
                const int row = m_lastRead.row();
                // The row read last goes: the reading goes on after the rows before it, which stay.
                if (row >= first && row <= last)
                    m_lastRead =
                        first > 0 ? QPersistentModelIndex(m_model->index(first - 1, 0)) : QPersistentModelIndex();
            });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_bListReset = true; });
    connect(&model, &QObject::destroyed, this, [this] {
        Cancel();
        deleteLater();
    });
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CExportRun::Cancel);
    if (owner != nullptr) {
        m_pIndicator = new CDlgLoading(owner);
        m_pIndicator->ShowLoading(owner);
    }
}

CExportRun::~CExportRun() {
    Cancel();
}

void CExportRun::Cancel() {
    m_shared->run = nullptr;
    m_shared->queue.Cancel();
    HideIndicator();
}

void CExportRun::HideIndicator() {
    if (m_pIndicator == nullptr) return;
    m_pIndicator->HideLoading();
    // Later: the owner may be deleting its children, this run and the indicator among them.
    m_pIndicator->deleteLater();
    m_pIndicator = nullptr;
}

void CExportRun::QueueSlice() {
    if (m_bSliceQueued) return;
    m_bSliceQueued = true;
    QTimer::singleShot(0, this, &CExportRun::ReadSlice);
}

void CExportRun::ReadSlice() {
    m_bSliceQueued = false;
    if (m_shared->run == nullptr) return;  // cancelled
    CExportRowQueue& queue = m_shared->queue;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < kSliceRows && clock.elapsed() < kSliceMs; ++n) {
        const int row = m_lastRead.isValid() ? m_lastRead.row() + 1 : 0;
        // The row count is read again for every row: a list may shrink while its rows are read.
        if (m_nColumns == 0 || m_bListReset || m_model == nullptr || row >= m_model->rowCount()) {
            queue.Finish();
            return;
        }
        QStringList cells;
        cells.reserve(m_nColumns);
        for (int c = 0; c < m_nColumns; ++c) {
            const QModelIndex cell = m_model->index(row, c);
            const QVariant text = m_model->data(cell, kExportTextRole);
            cells << (text.isValid() ? text : m_model->data(cell)).toString();
        }
        // Refused: the writer asks for more once it took these, or it has ended and its outcome is on its way.
        if (!queue.Push(std::move(cells))) return;
        m_lastRead = QPersistentModelIndex(m_model->index(row, 0));
    }
    QueueSlice();
}

void CExportRun::OnWritten(bool bWhole, const QString& error) {
    m_shared->run = nullptr;
    HideIndicator();
    const QString tip =
        bWhole ? QStringLiteral("%1%2!").arg(controls::LangText(kTextExported), QDir::toNativeSeparators(m_strPath))
               : error;
    // The tip waits for the operator: the owner may close meanwhile, and this run is gone when it returns.
    setParent(nullptr);
    deleteLater();
    controls::ShowMsgTip(0, tip);
}
