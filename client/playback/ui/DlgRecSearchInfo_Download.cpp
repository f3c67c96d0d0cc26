// The results pane's download list: the queue of found files to fetch, one download at a time.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

#include "controls/DragListCtrl.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/VersionsMgr.h"
#include "framix/framix.h"
#include "model/DevBase.h"
#include "model/GpsText.h"
#include "model/VMgrDevice.h"
#include "model/VMgrMyMapInfomation.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/CodePage.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"
#include "playback/core/DownFile.h"
#include "playback/core/PlaybackMessages.h"
#include "playback/core/SearchFileFields.h"
#include "playback/logic/DownloadPaths.h"
#include "playback/logic/RecordFileRules.h"
#include "playback/ui/DlgRecSearchInfo.h"
#include "services/MenuManager.h"
#include "video/snapshot/FileManager.h"

namespace {

// The values are column positions, so they must follow the order in which SetUpDownloadList
// inserts its headings.
enum DownloadColumn {
    kColState = 0,
    kColTime = 1,
    kColVehicle = 2,
    kColChannels = 3,
    kColProgress = 4,
    kColSpeed = 5,
    kColSize = 6,
    kColLocation = 7,
    kColLocalPath = 8,
};

// A system event of a failed download.
constexpr int kEventDownloadFailed = 104;

// kFailed leaves the switch and shares the final return, so a value outside the enumerators would
// also show the failed text. AddDownloadRow, StopCurrentDownload and the stop and continue
// commands write the same ids directly, so a changed id has to be changed there too.
UINT StateTextId(DownloadState state) {
    switch (state) {
        case DownloadState::kFinished:
            return 27038;
        case DownloadState::kDownloading:
            return 27036;
        case DownloadState::kWaiting:
            return 27071;
        case DownloadState::kStopped:
            return 27049;
        case DownloadState::kFailed:
            break;
    }
    return 27037;
}

// The end is added only when it lies after the beginning: 36000 and 36060 give two times, an equal
// or earlier end gives the start alone.
QString SpanText(int begin, int end) {
    QString text = FormatRecordSecond(begin);
    if (end > begin) text += QStringLiteral(" - ") + FormatRecordSecond(end);
    return text;
}

// The date comes from the file, the clock time from the second of that day: 3725 gives 1 h (3725 /
// 3600), 2 min (125 / 60) and 5 s. The second must stay between 0 and 86399, since nothing is
// carried into the next day.
SYSTEMTIME TimeOfDay(const SearchFileRecord& file, int second) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(file.nYear);
    time.wMonth = static_cast<WORD>(file.nMonth);
    time.wDay = static_cast<WORD>(file.nDay);
    time.wHour = static_cast<WORD>(second / 3600);
    time.wMinute = static_cast<WORD>(second % 3600 / 60);
    time.wSecond = static_cast<WORD>(second % 60);
    return time;
}

}  // namespace

void CDlgRecSearchInfo::SetUpDownloadList() {
    const std::pair<UINT, int> columns[] = {{27035, 60}, {27013, 135}, {27003, 90},         {27016, 90}, {27018, 80},
                                            {27076, 80}, {27022, 80},  {kTextLocation, 90}, {27017, 200}};
    int c = 0;
    for (const auto& [heading, width] : columns)
        m_pDownList->InsertColumn(c++, CLanguage::Text(heading), LVCFMT_LEFT, width);
    // Zero width keeps these two columns out of sight. Their indexes must match the ones given to
    // SetKeyColumns.
    m_pDownList->InsertColumn(9, QStringLiteral("Relation"), LVCFMT_LEFT, 0);
    m_pDownList->InsertColumn(10, QStringLiteral("Status"), LVCFMT_LEFT, 0);
    m_pDownList->SetKeyColumns(9, 10);
}

QString CDlgRecSearchInfo::DownloadCellText(int row, int column) const {
    return m_pDownList->GetItemText(row, column);
}

void CDlgRecSearchInfo::SelectDownload(int row) {
    // Index -1 addresses all rows: the old selection is cleared first, so that the given row ends
    // up as the only one selected.
    m_pDownList->SetItemState(-1, 0, LVIS_SELECTED);
    m_pDownList->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::vector<size_t> CDlgRecSearchInfo::SelectedDownloadRows() const {
    std::vector<size_t> rows;
    // The search starts before the first row and goes on from the last hit, so the rows come out
    // in ascending order and front() is the topmost selected one. A list row without a queue item
    // is dropped, which lets the callers index m_queue with the results.
    for (int row = m_pDownList->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_pDownList->GetNextItem(row, LVNI_SELECTED))
        if (static_cast<size_t>(row) < m_queue.Size()) rows.push_back(static_cast<size_t>(row));
    return rows;
}

// Writes the cell only and leaves the state in m_queue as it is; SetRowState changes both.
void CDlgRecSearchInfo::SetStateText(size_t row, UINT textId) {
    m_pDownList->SetItemText(static_cast<int>(row), kColState, CLanguage::Text(textId));
}

void CDlgRecSearchInfo::SetRowState(size_t row, DownloadState state) {
    m_queue.Item(row).state = state;
    SetStateText(row, StateTextId(state));
}

// ---- queueing

void CDlgRecSearchInfo::DownloadSelected(int showWhenDone) {
    std::vector<const FoundFileEntry*> fresh;
    std::vector<const FoundFileEntry*> queued;
    // Record and location together decide whether an entry is a duplicate. Duplicates are only
    // reported; the remaining entries are still queued.
    for (const FoundFileEntry* entry : SelectedEntries())
        (m_queue.IsQueued(entry->record, entry->location) ? queued : fresh).push_back(entry);
    if (!queued.empty() && m_prompts.popup) {
        QStringList names;
        for (const FoundFileEntry* entry : queued) names << model::DevicePathToFileName(FilePath(entry->record));
        m_prompts.popup(CLanguage::Text(39782) + u':' + VehicleNameOfDevice(queued.front()->record) + u'\r' +
                            CDownloadQueue::QueuedNamesText(names) + CLanguage::Text(27070),
                        CLanguage::Text(27069));
    }
    // With nothing but duplicates the pane stays on its present view.
    if (fresh.empty()) return;
    QueueDownloads(fresh, showWhenDone);
    ShowView(kViewDownloads);
}

void CDlgRecSearchInfo::QueueDownloads(const std::vector<const FoundFileEntry*>& entries, int showWhenDone) {
    QString folder = g_ConfigLumivoINI.GetDownloadPath();
    // Names are appended to the folder as plain text, so it has to end with a slash.
    if (!folder.endsWith(u'/')) folder += u'/';
    if (g_VersionsMgr.IsClientBit20()) {
        // The map object's name comes from the server: one safe folder name or none.
        if (const auto name = DownloadNameComponent(g_VMgrMyMapInfomation.GetObjectName(m_nMapObjectId)))
            folder += *name + u'/';
    }
    for (const FoundFileEntry* entry : entries) {
        const auto local = DownloadLocalPath(folder, entry->record);
        if (!local) {
            // A device path that names no file of the download folder: refused, as a failed start.
            ReportStartFailure(entry->record);
            continue;
        }
        // The directory has to exist before a download writes to the path; mkpath also succeeds
        // when it is already there.
        QDir().mkpath(QFileInfo(*local).absolutePath());
        // A complete copy gets a finished row without any transfer, and an oversized one is
        // deleted. Any other result leaves the disk untouched and queues the row as waiting.
        const LocalCopy copy = ClassifyLocalCopy(*local, entry->record.nFileSize);
        // A larger file is not this one: it would never finish, so it starts again from zero.
        if (copy == LocalCopy::kOversized) QFile::remove(*local);
        AddDownloadRow(*entry, *local, showWhenDone, copy == LocalCopy::kComplete);
    }
}

// Keeps queue and list in step: the index that Add returns is also the list row, and later lookups
// by row number rely on that. A new row starts at once when no download is running; otherwise it
// waits until StartNextDownload reaches it.
void CDlgRecSearchInfo::AddDownloadRow(const FoundFileEntry& entry, const QString& localPath, int showWhenDone,
                                       bool done) {
    DownloadItem item;
    item.file = entry.record;
    item.fileType = entry.fileType;
    item.location = entry.location;
    item.localPath = localPath;
    item.showWhenDone = showWhenDone != 0;
    const size_t row = m_queue.Add(item, done);
    const int r = static_cast<int>(row);
    const SearchFileRecord& file = entry.record;
    m_pDownList->InsertItem(r, CLanguage::Text(done ? 27038 : 27071));
    m_pDownList->SetItemText(r, kColTime, SpanText(file.nBegSeconds, file.nEndSeconds));
    m_pDownList->SetItemText(r, kColVehicle, VehicleNameOfDevice(file));
    m_pDownList->SetItemText(r, kColChannels, ChannelText(entry));
    m_pDownList->SetItemText(r, kColProgress, done ? QStringLiteral("100%") : QString());
    m_pDownList->SetItemText(r, kColSize, model::FormatMegabytes(file.nFileSize));
    m_pDownList->SetItemText(r, kColLocation, LocationText(file.nLocation));
    m_pDownList->SetItemText(r, kColLocalPath, QDir::toNativeSeparators(localPath));
    m_pDownList->SetItemId(r, r);
    m_pDownList->SetItemStatus(r, FileRecordType(file) == 1 ? 3 : 0);
    m_pDownList->EnsureVisible(r, FALSE);
    if (done) {
        FinishRow(row, false);  // the running download, if any, is left alone
        StartNextDownload();
    } else if (!m_pDownload) {
        bool cancelled = false;
        // A refused start has already marked the row as failed, so the queue moves on to another
        // waiting row. After a cancelled span nothing further is started.
        if (!StartDownload(row, &cancelled) && !cancelled) StartNextDownload();
    }
}

// ---- starting and ending

int CDlgRecSearchInfo::StartNextDownload() {
    // A loop, not a recursion: a device that refuses every start fails its rows one after another.
    while (!m_pDownload && !m_bStarting) {
        // Each failed start turns its row from waiting into failed, so the loop comes to an end.
        // If rows 2, 3 and 4 wait and are taken in turn, and the device refuses the first two,
        // both fail, row 4 starts and the result is 1.
        const int row = m_queue.NextWaiting();
        if (row < 0) return 0;
        bool cancelled = false;
        if (StartDownload(static_cast<size_t>(row), &cancelled)) return 1;
        if (cancelled) return 0;  // after a cancelled span the queue waits for the user
    }
    return 0;
}

// Returns 1 only when the transfer has started. Apart from the early return, any other outcome
// marks the row as failed; a refused start is also reported to the user, while a cancelled span is
// passed back through pCancelled instead. The early return leaves pCancelled untouched, so callers
// set their flag to false beforehand.
int CDlgRecSearchInfo::StartDownload(size_t row, bool* pCancelled) {
    if (m_bStarting) return 0;  // the span picker's own loop must not start a second download
    m_bStarting = true;
    // Each start takes a new number and hands it to its notify registrations, so that a message
    // can be matched to the download it came from.
    const uint32_t generation = ++m_nDownloadGeneration;
    DownloadItem& item = m_queue.Item(row);
    const SearchFileRecord& file = item.file;
    const HWND self = platform::ui::HwndOf(this);
    bool cancelled = false;
    int started = 0;
    const auto device = g_VMgrDevice.FindDeviceByIdno(DeviceIdno(file));
    // For these devices the recording is fetched through playback, which needs a time span first.
    // Without a picker, or when it returns false, the start counts as cancelled and no download
    // object is made.
    if (device && (device->IsKind6() || device->IsSubType(16) || device->IsSubType(17))) {
        int begin = 0;
        int end = 0;
        if (!m_prompts.pickSpan || !m_prompts.pickSpan(file, begin, end)) {
            cancelled = true;
        } else {
            m_pDownload = std::make_unique<CDownFile>(item.fileType);
            m_pDownload->SetNotify(self, WM_DOWNFILE_NOTIFY, generation);
            m_pDownload->SetPlaybackNotify(self, WM_PLAYDOWN_NOTIFY, generation);
            const SYSTEMTIME from = TimeOfDay(file, begin);
            const SYSTEMTIME to = TimeOfDay(file, end);
            char name[260] = {};
            // A result of 0 means that a name was made for the chosen span; it replaces the file
            // name while the folder stays. Otherwise, or when DownloadNameComponent gives no
            // value, the path set at queueing is kept.
            if (FRAMIX_MakeRecName(FRAMIX_GetDecHandle(), &from, &to, FileChannel(file), FileRecordType(file), name) ==
                0) {
                const QString folder = QFileInfo(item.localPath).absolutePath() + u'/';
                if (const auto part = DownloadNameComponent(QString::fromStdString(platform::AnsiToUtf8(name))))
                    item.localPath = folder + *part;
            }
            m_pDownList->SetItemText(static_cast<int>(row), kColTime, SpanText(begin, end));
            m_pDownList->SetItemText(static_cast<int>(row), kColLocalPath, QDir::toNativeSeparators(item.localPath));
            // The span is passed as offsets from the beginning of the file, 1000 to the second,
            // not as times of day. For a file that begins at 36000 and a span from 36060 to 36120
            // they are 60000 and 120000.
            started = m_pDownload->StartByPlayback(&file, item.localPath, (begin - file.nBegSeconds) * 1000,
                                                   (end - file.nBegSeconds) * 1000, 0);
        }
    } else if (device) {
        // Other devices send the file as a whole. When no device was found neither branch runs,
        // started stays 0 and the row fails below.
        m_pDownload = std::make_unique<CDownFile>(item.fileType);
        m_pDownload->SetNotify(self, WM_DOWNFILE_NOTIFY, generation);
        started = m_pDownload->Start(&file, item.localPath);
    }

    if (started == 1) {
        // Set only after a successful start: while it is negative, the notify and timer handlers
        // ignore what arrives.
        m_nCurrentRow = static_cast<int>(row);
        platform::ui::MessageTargetOf(this)->SetTimer(kSpeedTimer, 1000);
        platform::ui::MessageTargetOf(this)->SetTimer(kProgressTimer, 1000);
        SetRowState(row, DownloadState::kDownloading);
        // OnDownFileNotify measures its progress against this size.
        m_nCurrentFileLength = file.nFileSize;
        m_bStarting = false;
        return 1;
    }
    // The object must not outlive a failed start, because StartNextDownload and AddDownloadRow
    // take a non-null m_pDownload for a running download.
    if (m_pDownload) {
        m_pDownload->Stop();
        m_pDownload.reset();
    }
    SetRowState(row, DownloadState::kFailed);
    m_bStarting = false;
    if (!cancelled) ReportStartFailure(file);
    if (pCancelled != nullptr) *pCancelled = cancelled;
    return 0;
}

// Ends the transfer and clears what belongs to it, but writes only the row's text, not its queue
// state. Callers that keep the row set the state first.
void CDlgRecSearchInfo::StopCurrentDownload(int failed) {
    if (!m_pDownload) return;
    m_pDownload->Stop();
    m_pDownload.reset();
    if (m_nCurrentRow >= 0 && static_cast<size_t>(m_nCurrentRow) < m_queue.Size()) {
        const size_t row = static_cast<size_t>(m_nCurrentRow);
        const DownloadState state = m_queue.Item(row).state;
        // A finished row keeps its finished text whatever failed says, because FinishRow stores
        // the state before it comes here. For other rows 1 gives the failed text and 0 the stopped
        // one.
        SetStateText(row, state == DownloadState::kFinished ? 27038 : failed == 1 ? 27037 : 27049);
        m_pDownList->SetItemText(m_nCurrentRow, kColSpeed, QString());
    }
    platform::ui::MessageTargetOf(this)->KillTimer(kSpeedTimer);
    platform::ui::MessageTargetOf(this)->KillTimer(kProgressTimer);
    m_nCurrentRow = -1;
}

void CDlgRecSearchInfo::FinishRow(size_t row, bool running) {
    SetRowState(row, DownloadState::kFinished);
    m_pDownList->SetItemText(static_cast<int>(row), kColProgress, QStringLiteral("100%"));
    // A copy, not a reference: it is still used after the popup and after StopCurrentDownload,
    // whatever has happened to the queue by then.
    const DownloadItem item = m_queue.Item(row);
    if (m_prompts.popup)
        m_prompts.popup(CLanguage::Text(39782) + u':' + VehicleNameOfDevice(item.file) + u'\r' +
                            CLanguage::Text(39776) + u':' + FilePath(item.file) + u'\r' + CLanguage::Text(39773) +
                            u':' + QDir::toNativeSeparators(item.localPath),
                        CLanguage::Text(27038));
    if (running) StopCurrentDownload(0);
    if (item.showWhenDone) PostPicture(item.localPath);
}

// Start failures raise a popup only; the system event belongs to ReportFailure, which handles
// downloads that broke off after they had started.
void CDlgRecSearchInfo::ReportStartFailure(const SearchFileRecord& file) {
    if (m_prompts.popup)
        m_prompts.popup(
            CLanguage::Text(39782) + u':' + VehicleNameOfDevice(file) + u'\r' + FilePath(file) + CLanguage::Text(27037),
            CLanguage::Text(27069));
}

void CDlgRecSearchInfo::ReportFailure(const DownloadItem& item, const QString& reason) {
    // A vehicle the manager does not find leaves the name blank, and the reason is still reported.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByIdno(DeviceIdno(item.file));
    if (m_prompts.popup)
        m_prompts.popup(CLanguage::Text(39782) + u':' + (vehicle ? vehicle->GetDisplayName() : QString()) + u'\r' +
                            CLanguage::Text(39776) + u':' + FilePath(item.file) + u'\r' + CLanguage::Text(39629) +
                            u':' + reason,
                        CLanguage::Text(27037));
    if (m_prompts.systemEvent) m_prompts.systemEvent(kEventDownloadFailed, reason);
}

void CDlgRecSearchInfo::FailCurrent(int param) {
    if (m_nCurrentRow < 0) return;
    // StopCurrentDownload resets m_nCurrentRow to -1, so the number is kept here for the report
    // that follows.
    const size_t row = static_cast<size_t>(m_nCurrentRow);
    // Only the state is stored, since StopCurrentDownload(1) writes the matching text.
    m_queue.Item(row).state = DownloadState::kFailed;
    StopCurrentDownload(1);
    ReportFailure(m_queue.Item(row), model::GetResultCodeText(param));
    StartNextDownload();
}

// ---- messages and timers of the running download

void CDlgRecSearchInfo::OnDownFileNotify(int message, int param) {
    if (!m_pDownload || m_nCurrentRow < 0) return;  // from a download that has ended
    // Message 4 carries progress in param and 3 finishes the row. Message 1 is a failure with
    // param as its reason, except that 63 counts as finished.
    if (message == 4) {
        m_pDownList->SetItemText(m_nCurrentRow, kColProgress,
                                 CDownloadQueue::ProgressText(static_cast<uint32_t>(param), m_nCurrentFileLength));
    } else if (message == 3 || (message == 1 && param == 63)) {
        FinishRow(static_cast<size_t>(m_nCurrentRow), true);
        // This has to follow FinishRow: as long as m_pDownload is set, StartNextDownload does
        // nothing.
        StartNextDownload();
    } else if (message == 1) {
        FailCurrent(param);
    }
}

// Receives the messages registered with SetPlaybackNotify, that is, from downloads of a picked
// span. Both outcomes take the same path as in OnDownFileNotify.
void CDlgRecSearchInfo::OnPlayDownNotify(int code, int param) {
    if (!m_pDownload || m_nCurrentRow < 0) return;
    if (code == static_cast<int>(kPlaybackDataDone)) {
        FinishRow(static_cast<size_t>(m_nCurrentRow), true);
        StartNextDownload();
    } else if (code == static_cast<int>(kPlaybackFailed)) {
        FailCurrent(param);
    }
}

void CDlgRecSearchInfo::OnDownloadTimer(UINT_PTR id) {
    if (!m_pDownload || m_nCurrentRow < 0) return;
    if (id == kSpeedTimer) {
        m_pDownList->SetItemText(m_nCurrentRow, kColSpeed, QString::asprintf("%d KB/S", m_pDownload->GetFlowRate()));
    } else if (id == kProgressTimer) {
        int position = 0;
        // The position is shown only on a result of 0; otherwise the cell keeps its last text.
        if (m_pDownload->GetDownProgress(&position) == 0)
            m_pDownList->SetItemText(m_nCurrentRow, kColProgress, QString::asprintf("%d%%", position));
    }
}

// Sends the path as a zero-terminated heap copy, because a posted message is handled after this
// method has returned. Once posted, the copy belongs to the receiver, which has to release it with
// delete[]; without a parent, or when posting fails, it is released here.
void CDlgRecSearchInfo::PostPicture(const QString& path) {
    const std::u16string text = path.toStdU16String();
    auto* copy = new char16_t[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    QWidget* parent = parentWidget();
    if (parent == nullptr ||
        !PostMessage(platform::ui::HwndOf(parent), WM_RECSEARCH_PICTURE, reinterpret_cast<WPARAM>(copy), 0))
        delete[] copy;
}

// ---- commands

void CDlgRecSearchInfo::StopSelectedDownloads() {
    const std::vector<size_t> rows = SelectedDownloadRows();
    // Stop changes the states in the queue and tells whether the running row was among them; its
    // transfer still has to be ended below.
    const bool running = m_queue.Stop(rows);
    for (size_t row : rows)
        if (m_queue.Item(row).state == DownloadState::kStopped) SetStateText(row, 27049);
    if (running) {
        StopCurrentDownload(0);
        StartNextDownload();
    }
}

void CDlgRecSearchInfo::ContinueSelectedDownloads() {
    const std::vector<size_t> rows = SelectedDownloadRows();
    m_queue.Continue(rows);
    // Only rows that the queue really put back to waiting get the new text. The call after the
    // loop does nothing while a download is running.
    for (size_t row : rows)
        if (m_queue.Item(row).state == DownloadState::kWaiting) SetStateText(row, 27071);
    StartNextDownload();
}

void CDlgRecSearchInfo::DeleteSelectedDownloads() {
    if (SelectedDownloadRows().empty()) return;
    // Yes removes the rows and their files, No the rows alone. Cancel, or a missing prompt,
    // changes nothing.
    const int answer = m_prompts.ask ? m_prompts.ask(27046, MsgTipYesNoCancel) : IDCANCEL;
    if (answer == IDCANCEL) return;
    const bool deleteFiles = answer == IDYES;
    bool runningDeleted = false;
    // Removing a row shifts those below it, so the selection is read afresh on each pass instead
    // of walking old numbers: with rows 2 and 5 selected, the second pass finds row 4.
    for (std::vector<size_t> rows = SelectedDownloadRows(); !rows.empty(); rows = SelectedDownloadRows()) {
        const size_t row = rows.front();
        if (static_cast<int>(row) == m_nCurrentRow) {
            // The transfer has to end before its file and its queue item are removed.
            StopCurrentDownload(0);
            runningDeleted = true;
        }
        if (deleteFiles) QFile::remove(m_queue.Item(row).localPath);
        m_queue.Remove(row);
        m_pDownList->DeleteItem(static_cast<int>(row));
        // The running row moves up with the others: from 5 to 4 when row 2 goes.
        if (m_nCurrentRow > static_cast<int>(row)) --m_nCurrentRow;
    }
    // AddDownloadRow gives each row its own number as id, so the ids are rewritten after the
    // shifts.
    for (int r = 0; r < m_pDownList->GetItemCount(); ++r) m_pDownList->SetItemId(r, r);
    // Started inside the loop, the next download could be a row that is about to be deleted.
    if (runningDeleted) StartNextDownload();
}

void CDlgRecSearchInfo::ChooseDownloadFolder() {
    m_strBrowseFolder = g_ConfigLumivoINI.GetDownloadPath();
    if (!m_prompts.pickFolder) return;
    QString folder = m_prompts.pickFolder(CLanguage::Text(10013), m_strBrowseFolder);
    if (folder.isEmpty()) return;
    if (!folder.endsWith(u'/')) folder += u'/';
    g_ConfigLumivoINI.SetDownloadPath(folder);
}

void CDlgRecSearchInfo::PlayDownloadRow() {
    const std::vector<size_t> rows = SelectedDownloadRows();
    // Without a selection the command opens the download folder instead. Otherwise the topmost
    // selected row counts, and it opens only when finished, as its file may be incomplete before
    // that.
    if (rows.empty()) {
        video::OpenFolderInFileManager(g_ConfigLumivoINI.GetDownloadPath());
        return;
    }
    const DownloadItem& item = m_queue.Item(rows.front());
    if (item.state == DownloadState::kFinished) OpenLocalFile(item.localPath, item.fileType);
}

// Play depends on the topmost selected row, while stop and continue need just one matching row, so
// a mixed selection can offer both. With nothing selected only the two folder commands appear.
void CDlgRecSearchInfo::BuildDownloadMenu(QMenu& menu) const {
    menu.clear();
    const std::vector<size_t> rows = SelectedDownloadRows();
    int pos = 0;
    if (!rows.empty() && m_queue.Item(rows.front()).state == DownloadState::kFinished)
        CMenuManager::InsertItem(&menu, pos, kCmdPlayFile, CLanguage::Text(27042));
    CMenuManager::InsertItem(&menu, pos, kCmdOpenFolder, CLanguage::Text(27041));
    const auto any = [&](DownloadState a, DownloadState b) {
        return std::any_of(rows.begin(), rows.end(), [&](size_t row) {
            const DownloadState state = m_queue.Item(row).state;
            return state == a || state == b;
        });
    };
    if (any(DownloadState::kDownloading, DownloadState::kWaiting))
        CMenuManager::InsertItem(&menu, pos, kCmdStopDownload, CLanguage::Text(27039));
    if (any(DownloadState::kStopped, DownloadState::kFailed))
        CMenuManager::InsertItem(&menu, pos, kCmdContinueDownload, CLanguage::Text(27043));
    if (!rows.empty()) CMenuManager::InsertItem(&menu, pos, kCmdDeleteDownload, CLanguage::Text(27040));
    CMenuManager::InsertItem(&menu, pos, kCmdDownloadFolder, CLanguage::Text(27060));
}

void CDlgRecSearchInfo::OnDownloadListNotify(UINT code) {
    if (code == NM_RCLICK) {
        ShowContextMenu(true);
    } else if (code == NM_DBLCLK) {
        PlayDownloadRow();
    } else if (code == NM_CLICK) {
        const std::vector<size_t> rows = SelectedDownloadRows();
        if (rows.empty()) return;
        const DownloadItem& item = m_queue.Item(rows.front());
        // A click posts the picture again, but only for a finished item that was queued with
        // showWhenDone.
        if (item.state == DownloadState::kFinished && item.showWhenDone) PostPicture(item.localPath);
    }
}
