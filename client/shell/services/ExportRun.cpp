#include "services/ExportRun.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

#include "common/DlgLoading.h"
#include "controls/ControlsEnv.h"
#include "foundation/FileUtil.h"
#include "foundation/Language.h"
#include "services/ExcelExport.h"
#include "services/ExportRowQueue.h"
#include "services/ExportTarget.h"
#include "services/ExportWorkbook.h"

namespace {

constexpr int kTextNotWritten = LangId(35052);
constexpr int kTextExported = LangId(35053);
constexpr int kTextCannotReplace = LangId(35054);
constexpr int kTextListChanged = LangId(35056);
constexpr int kTextCannotWriteFolder = LangId(35057);
constexpr int kTextNoRoom = LangId(35058);
constexpr int kTextBusy = LangId(35059);
constexpr int kTextNameTooLong = LangId(35060);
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

// The paths the exports under way write (UI thread).
QSet<QString>& PathsUnderWay() {
    static QSet<QString> paths;
    return paths;
}

QString PathKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

int TextOf(ExportFailure failure) {
    switch (failure) {
        case ExportFailure::ListChanged:
            return kTextListChanged;
        case ExportFailure::CannotWrite:
            return kTextCannotWriteFolder;
        case ExportFailure::NoRoom:
            return kTextNoRoom;
        case ExportFailure::CannotReplace:
            return kTextCannotReplace;
        case ExportFailure::Busy:
            return kTextBusy;
        case ExportFailure::NameTooLong:
            return kTextNameTooLong;
        case ExportFailure::None:
        case ExportFailure::Other:
            break;
    }
    return kTextNotWritten;
}

QString FailureTip(ExportFailure failure, const QString& where) {
    return controls::LangText(TextOf(failure)) + u'\n' + QDir::toNativeSeparators(QDir::cleanPath(where));
}

// The held file could not be made: a folder that cannot be written, where something is at the path, is a file
// that cannot be replaced.
ExportFailure StartFailure(int error, const QString& path) {
    const ExportFailure failure = ExportFailureOfErrno(error);
    const QFileInfo at(path);
    return failure == ExportFailure::CannotWrite && (at.exists() || at.isSymLink()) ? ExportFailure::CannotReplace
                                                                                    : failure;
}

// The whole file could not take the path's place.
ExportFailure PlaceFailure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EBUSY:
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
            return ExportFailure::CannotReplace;
        default:
            return ExportFailureOfErrno(error);
    }
}

}  // namespace

// What the run and its worker share. run is read and written on the UI thread only: the worker reaches the
// run by posting to the application, and a run that is gone or cancelled has set it to null.
struct CExportRun::Shared {
    CExportRowQueue queue{kQueuedRows};
    CExportRun* run = nullptr;
};

namespace {

// Called by the worker before each piece of the packing (tests).
std::function<void()>& PackingProbe() {
    static std::function<void()> probe;
    return probe;
}

// Calls call with the run on the UI thread, unless the run is gone or cancelled by then.
void PostToRun(const std::shared_ptr<CExportRun::Shared>& shared, std::function<void(CExportRun&)> call) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shared, call = std::move(call)] {
            if (shared->run != nullptr) call(*shared->run);
        },
        Qt::QueuedConnection);
}

}  // namespace

// The worker: the headings, then every row the reader hands over, the workbook packed into the held file, and
// the file put at the path. A cancel stops it at the next batch of rows or piece of the packing: the held file
// is neither synced nor placed, and nothing is told.
void CExportRun::Write(const std::shared_ptr<Shared>& shared, std::shared_ptr<CExportTarget> target,
                       const QString& tableName, const QString& rowsFolder, const QStringList& headings) {
    CExportRowQueue& queue = shared->queue;
    ExportFailure failure = ExportFailure::None;
    bool bInRowsFolder = false;
    {
        CExportWorkbook workbook(QString::fromLatin1(target->WriterName()), tableName, rowsFolder);
        bool bWritten = workbook.AddRow(headings);
        std::vector<QStringList> rows;
        bool bReaderWaits = false;
        while (bWritten && queue.Take(rows, &bReaderWaits)) {
            if (bReaderWaits) PostToRun(shared, [](CExportRun& run) { run.QueueSlice(); });
            for (const QStringList& row : rows)
                if (!(bWritten = workbook.AddRow(row))) break;
        }
        queue.Close();
        if (queue.IsCancelled()) return;  // the workbook is discarded unwritten, and the held file with it
        if (bWritten) {
            if (const int error = target->Open(); error != 0) failure = ExportFailureOfErrno(error);
        }
        const auto stop = [&queue] {
            if (PackingProbe()) PackingProbe()();
            return queue.IsCancelled();
        };
        if (failure == ExportFailure::None && (!bWritten || !workbook.Close(stop))) {
            failure = workbook.Failure();
            bInRowsFolder = workbook.FailedInTmpFolder();
        }
    }
    if (queue.IsCancelled()) return;
    if (failure == ExportFailure::None) {
        int error = target->Sync();
        // Cancelled while it was synced: the path keeps what it had.
        if (error == 0 && !queue.RunUnlessCancelled([&] { error = target->Place(); })) return;
        failure = PlaceFailure(error);
    }
    target.reset();  // a file not placed goes before the outcome is told
    const QString where = bInRowsFolder ? rowsFolder : QString();
    PostToRun(shared, [failure, where](CExportRun& run) { run.OnWritten(failure, where); });
}

void CExportRun::SetPackingProbeForTests(std::function<void()> probe) {
    PackingProbe() = std::move(probe);
}

void CExportRun::Start(const QAbstractItemModel& model, const QString& path, const QString& tableName, QWidget* owner) {
    ExportFailure failure = PathsUnderWay().contains(PathKey(path)) ? ExportFailure::Busy : ExportFailure::None;
    std::shared_ptr<CExportTarget> target;
    if (failure == ExportFailure::None) {
        target = std::make_shared<CExportTarget>(path);
        if (target->Error() != 0) failure = StartFailure(target->Error(), path);
    }
    if (failure != ExportFailure::None) {
        controls::ShowMsgTip(0, FailureTip(failure, path));
        return;
    }
    auto* run = new CExportRun(model, path, owner);
    QStringList headings;
    for (int c = 0; c < run->m_nColumns; ++c) headings << model.headerData(c, Qt::Horizontal).toString();
    QThreadPool::globalInstance()->start(
        [shared = run->m_shared, target, tableName, rowsFolder = RowsFolderFor(path), headings]() mutable {
            Write(shared, std::move(target), tableName, rowsFolder, headings);
        });
    run->QueueSlice();
}

CExportRun* CExportRun::RunningFor(const QWidget* owner) {
    return owner != nullptr ? owner->findChild<CExportRun*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CExportRun::CExportRun(const QAbstractItemModel& model, const QString& path, QWidget* owner)
    : QObject(owner), m_model(&model), m_shared(std::make_shared<Shared>()), m_strPath(path) {
    m_shared->run = this;
    PathsUnderWay().insert(PathKey(path));
    m_bHoldsPath = true;
    m_nColumns = std::max(0, model.columnCount() - kKeyColumns);
    if (const int rows = model.rowCount(); m_nColumns > 0 && rows > 0) {
        m_nextRow = QPersistentModelIndex(model.index(0, 0));
        m_lastRow = QPersistentModelIndex(model.index(rows - 1, 0));
    }
    // The changes of the list that the two places of the reading cannot follow.
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex& parent, int first) {
        if (!parent.isValid() && IsReading() && first > m_nextRow.row() && first <= m_lastRow.row()) OnListChanged();
    });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid() && IsReading() && first <= m_lastRow.row() && last >= m_nextRow.row())
                    OnListChanged();
            });
    connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, this, &CExportRun::OnListChanged);
    connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, &CExportRun::OnListChanged);
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &CExportRun::OnListChanged);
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
    LetGoOfPath();
}

void CExportRun::HideIndicator() {
    if (m_pIndicator == nullptr) return;
    m_pIndicator->HideLoading();
    // Later: the owner may be deleting its children, this run and the indicator among them.
    m_pIndicator->deleteLater();
    m_pIndicator = nullptr;
}

void CExportRun::LetGoOfPath() {
    if (std::exchange(m_bHoldsPath, false)) PathsUnderWay().remove(PathKey(m_strPath));
}

void CExportRun::OnListChanged() {
    if (!IsReading()) return;
    m_nextRow = m_lastRow = QPersistentModelIndex();
    Cancel();
    const QString tip = FailureTip(ExportFailure::ListChanged, m_strPath);
    // The run goes with the tip (its owner may close meanwhile), which waits until the list's change is over.
    setParent(nullptr);
    deleteLater();
    QTimer::singleShot(0, QCoreApplication::instance(), [tip] { controls::ShowMsgTip(0, tip); });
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
        if (!IsReading() || m_model == nullptr) {
            queue.Finish();
            return;
        }
        const int row = m_nextRow.row();
        QStringList cells;
        cells.reserve(m_nColumns);
        for (int c = 0; c < m_nColumns; ++c) {
            const QModelIndex cell = m_model->index(row, c);
            const QVariant text = m_model->data(cell, kExportTextRole);
            cells << (text.isValid() ? text : m_model->data(cell)).toString();
        }
        // Refused: the writer asks for more once it took these, or it has ended and its outcome is on its way.
        if (!queue.Push(std::move(cells))) return;
        if (row == m_lastRow.row()) {
            m_nextRow = m_lastRow = QPersistentModelIndex();
        } else {
            m_nextRow = QPersistentModelIndex(m_model->index(row + 1, 0));
        }
    }
    QueueSlice();
}

void CExportRun::OnWritten(ExportFailure failure, const QString& where) {
    m_shared->run = nullptr;
    HideIndicator();
    LetGoOfPath();
    const QString tip =
        failure == ExportFailure::None
            ? QStringLiteral("%1%2!").arg(controls::LangText(kTextExported), QDir::toNativeSeparators(m_strPath))
            : FailureTip(failure, where.isEmpty() ? m_strPath : where);
    // The tip waits for the operator: the owner may close meanwhile, and this run is gone when it returns.
    setParent(nullptr);
    deleteLater();
    controls::ShowMsgTip(0, tip);
}
