/*
 * Turns queued file records into pictures painted in a cell, as a relay between three threads.
 * QueueFileRecord fills a queue; Run takes one record per turn, works out its target path and
 * starts the transfer. The completion message turns the current record into a PictureTask, which a
 * later turn loads and announces with WM_PV_PICTURE, after which UpdatePicture and ApplyShownTitle
 * read the result. Two flags pace this: m_bDownloading is set while a transfer runs, and m_bReady
 * stays false from a successful start until StopDownload reports a non-zero result.
 */
#include "video/picture/CellPictureLoader.h"

#include <optional>

#include <QFileInfo>
#include <QRect>

#include "controls/ImgBase.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/StringUtil.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/PictureFile.h"
#include "video/VideoMessages.h"
#include "playback/core/DownFile.h"
#include "video/picture/PictureFileRecord.h"
#include "video/player/PVPlayerCell.h"
#include "video/snapshot/SnapshotFiling.h"

CCellPictureLoader::CCellPictureLoader(IPVPlayerCell* owner)
    : m_pOwner(nullptr),
      m_strDownloadFolder(g_ConfigLumivoINI.GetDownloadPath()),
      m_pDownload(std::make_unique<CDownFile>(0)) {
    SetOwner(owner);
}

void CCellPictureLoader::SetOwner(IPVPlayerCell* owner) {
    m_pOwner = owner;
    m_hOwnerWindow = owner != nullptr ? owner->GetCellWindow() : nullptr;
}

// The worker has to end first, because Run uses m_pDownload on each idle turn. The transfer is
// then stopped because its callback was registered with this object as user pointer.
CCellPictureLoader::~CCellPictureLoader() {
    Stop();
    StopDownload();
}

int CCellPictureLoader::Start() {
    if (m_bStarted) return 0;
    m_bStarted = true;
    const DWORD started = m_thread.Start(&CCellPictureLoader::ThreadRoutine, this);
    // A failed thread start clears the flag again, so a later Start can try once more and Stop
    // does not wait for a thread that never ran.
    if (started == 0) m_bStarted = false;
    return static_cast<int>(started);
}

int CCellPictureLoader::Stop() {
    if (!m_bStarted) return 0;
    m_thread.Stop(INFINITE);
    m_bStarted = false;
    // Taken only after the wait: the worker needs this lock in ShowNextPicture, so waiting for it
    // with the lock held could never end.
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    m_pPicture.reset();
    return 1;
}

void CCellPictureLoader::QueueFileRecord(const SearchFileRecord& record) {
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    m_records.push_back(record);
    DebugTrace("push_back++++++  num = %d", static_cast<int>(m_records.size()));
}

void CCellPictureLoader::QueueId(int nId) {
    std::lock_guard<std::mutex> lock(m_idLock);
    m_ids.push_back(nId);
}

// Empties the id queue only; file records waiting in m_records are still downloaded.
void CCellPictureLoader::ClearQueue() {
    std::lock_guard<std::mutex> lock(m_idLock);
    m_ids.clear();
}

int CCellPictureLoader::GetRecordCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    return static_cast<int>(m_records.size());
}

int CCellPictureLoader::GetIdCount() const {
    std::lock_guard<std::mutex> lock(m_idLock);
    return static_cast<int>(m_ids.size());
}

void CCellPictureLoader::UpdatePicture(QPainter* painter, const QRect& rect) {
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    if (m_pPicture) controls::DrawPictureOrTell(painter, rect, *m_pPicture);
}

bool CCellPictureLoader::HasPicture() const {
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    return m_pPicture && m_pPicture->IsValid();
}

void CCellPictureLoader::ApplyShownTitle() {
    PictureTask shown;
    {
        // The task is copied so that the registry lookup and SetCellTitle run without the task
        // lock, which the worker and the download thread also need.
        std::lock_guard<std::recursive_mutex> lock(m_taskLock);
        shown = m_shown;
    }
    if (m_pOwner == nullptr || shown.devIdno.empty()) return;
    // The record names a device: its vehicle is looked up through the device registry.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(shown.devIdno);
    if (!vehicle) return;
    QString title = vehicle->GetDisplayName();
    const QString channel = vehicle->GetChannelName(shown.nChannel);
    if (!channel.isEmpty()) {
        // Name "Bus 7" and channel "CH1" give "Bus 7 - CH1". An empty name gives "CH1" alone, and
        // a name already ending in " - " gets no second separator.
        if (!title.isEmpty() && !title.endsWith(QStringLiteral(" - "))) title += QStringLiteral(" - ");
        title += channel;
    }
    m_pOwner->SetCellTitle(title);
}

// With vehicle "Bus 7" and file "a.jpg" the name passed on is "Bus 7_a.jpg"; for an unregistered
// device it is "_a.jpg". An empty result means there is no dated folder, and StartDownload then
// skips the record.
QString CCellPictureLoader::PictureTarget(const QString& downloadFolder, const SearchFileRecord& record) {
    const QString folder = video::PictureDatedFolder(downloadFolder, record);
    if (folder.isEmpty()) return {};
    QString vehicleName;
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(video::PictureDevIdno(record)))
        vehicleName = vehicle->GetDisplayName();
    return folder + video::SafeCaptureComponent(vehicleName + u'_' + video::PictureFileName(record));
}

DWORD CCellPictureLoader::ThreadRoutine(void* pUser) {
    return static_cast<CCellPictureLoader*>(pUser)->Run();
}

int CCellPictureLoader::DownloadMessageCallback(int nMessage, int nParam, void* pUser) {
    static_cast<CCellPictureLoader*>(pUser)->OnDownloadMessage(nMessage, nParam);
    return 0;
}

// The first turn runs at once, the wait comes after it. While a transfer runs, a turn does
// nothing, so finished tasks are also shown only between transfers.
DWORD CCellPictureLoader::Run() {
    do {
        if (!m_bDownloading) {
            if (StopDownload() != 0) m_bReady = true;
            ShowNextPicture();
            // The download starts outside the record lock: its library takes its own lock there, and its
            // message callback comes holding that one and takes the record lock.
            std::optional<SearchFileRecord> next;
            {
                std::lock_guard<std::recursive_mutex> lock(m_recordLock);
                if (!m_records.empty() && m_bReady) {
                    // m_current and the target path change together under the record lock, because
                    // OnDownloadMessage reads both to describe the finished file.
                    m_current = m_records.front();
                    m_records.pop_front();
                    m_strDownloadPath = PictureTarget(m_strDownloadFolder, m_current);
                    next = m_current;
                }
            }
            if (next) StartDownload(*next);
        }
    } while (!m_thread.WaitStop(m_nTurnMs));
    return 0;
}

int CCellPictureLoader::StopDownload() {
    return m_pDownload->Stop();
}

void CCellPictureLoader::StartDownload(const SearchFileRecord& record) {
    m_pDownload->SetCallback(this, &CCellPictureLoader::DownloadMessageCallback);
    // The record has already left the queue, so it is dropped here. m_bReady is still true, and
    // the next turn goes on with the following record.
    if (m_strDownloadPath.isEmpty()) return;
    // Set before the start: a download that ends at once must still clear it.
    m_bDownloading = true;
    if (m_pDownload->Start(&record, m_strDownloadPath) != 0) {
        m_bReady = false;
    } else {
        m_bDownloading = false;
    }
}

void CCellPictureLoader::OnDownloadMessage(int nMessage, int) {
    if (nMessage == 1) {
        m_bDownloading = false;
    } else if (nMessage == 3) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_recordLock);
            // The task is queued before m_bDownloading is cleared. In the other order the worker
            // could start the next record and overwrite the path and m_current before they are
            // read here.
            PushTask({m_strDownloadPath, video::PictureDevIdno(m_current), video::PictureChannel(m_current)});
        }
        m_bDownloading = false;
    }
}

void CCellPictureLoader::PushTask(PictureTask task) {
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    m_tasks.push_back(std::move(task));
}

bool CCellPictureLoader::PopTask(PictureTask* pTask) {
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    if (m_tasks.empty()) return false;
    *pTask = std::move(m_tasks.front());
    m_tasks.pop_front();
    return true;
}

int CCellPictureLoader::ShowNextPicture() {
    PictureTask task;
    if (!PopTask(&task) || task.path.isEmpty()) return 0;
    std::lock_guard<std::recursive_mutex> lock(m_taskLock);
    // The old picture goes even when there is no owner window; in that case the task just taken is
    // used up without being shown.
    m_pPicture.reset();
    const HWND owner = m_hOwnerWindow.load();
    if (owner == nullptr) return 0;
    m_pPicture.reset(CreateImageObject(1));
    m_pPicture->SetLimits(platform::ui::kDevicePicture);
    // A missing or empty file has size 0 and leaves the new image object unloaded. The task still
    // becomes the shown one and the cell is still told to repaint.
    if (QFileInfo(task.path).size() > 0) m_pPicture->Load(task.path);
    m_shown = std::move(task);
    PostMessage(owner, WM_PV_PICTURE, kPictureFromLoader, 0);
    return 1;
}
