/*
 * Cycles one cell through the newest pictures of a vehicle's channels. NotifyNewPicture queues
 * records in m_pending; the worker downloads them one by one, loads each finished file into
 * m_images under its channel and puts the channel in m_ready. A separate pace, m_nSwitchMs,
 * decides when the next ready channel is shown, so downloads can run ahead of the display. Init
 * must come before NotifyNewPicture, since the channel count it sets decides which records are
 * accepted. m_lock guards the queues, the images and the shown channel.
 */
#include "video/picture/PicturePlay.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

#include "controls/ImgBase.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/LogWriter.h"
#include "foundation/StringUtil.h"
#include "foundation/TimeUtil.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/Time.h"
#include "platform/WindowHooks.h"
#include "platform/ui/PictureFile.h"
#include "services/MenuManager.h"
#include "video/VideoMessages.h"
#include "video/grid/PreviewCommands.h"
#include "playback/core/DownFile.h"
#include "video/picture/PictureFileRecord.h"
#include "video/player/PVPlayerCell.h"
#include "video/snapshot/SnapshotFiling.h"

namespace {

// Loads a device's picture file into a new holder; a missing file (a failed download) leaves the holder empty.
std::unique_ptr<CImgBase> LoadPicture(const QString& path) {
    std::unique_ptr<CImgBase> image(CreateImageObject(1));
    image->SetLimits(platform::ui::kDevicePicture);
    // QFileInfo reports size 0 for a missing file as well as for an empty one, so neither reaches
    // Load.
    if (!path.isEmpty() && QFileInfo(path).size() > 0) image->Load(path);
    return image;
}

}  // namespace

CPicturePlay::CPicturePlay()
    : m_strDownloadFolder(g_ConfigLumivoINI.GetDownloadPath()), m_pDownload(std::make_unique<CDownFile>(0)) {}

// Stop returns early when the player is not running, so the download is stopped here once more
// before its callback target disappears.
CPicturePlay::~CPicturePlay() {
    Stop();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pDownload->Stop();
}

void CPicturePlay::SetOwnerCell(IPVPlayerCell* cell) {
    m_pCell = cell;
    m_hCellWindow = cell != nullptr ? cell->GetCellWindow() : nullptr;
}

void CPicturePlay::SetIntervals(DWORD nTurnMs, DWORD nSwitchMs) {
    m_nTurnMs = nTurnMs;
    m_nSwitchMs = nSwitchMs;
}

// Gives each channel in use a fresh, empty image, which discards the previous vehicle's pictures,
// and sets the other slots to null. With 4 channels, slots 0 to 3 hold objects. A negative count
// is treated as 0, and then NotifyNewPicture accepts nothing.
void CPicturePlay::Init(int nVehicleId, int nChannelCount) {
    if (nChannelCount > kMaxChannels) {
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, "CPicturePlay::Init %d channels, only %d shown", nChannelCount, kMaxChannels);
        nChannelCount = kMaxChannels;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_nVehicleId = nVehicleId;
    m_nChannelCount = std::max(0, nChannelCount);
    for (int i = 0; i < kMaxChannels; ++i) m_images[i].reset(i < m_nChannelCount ? CreateImageObject(1) : nullptr);
}

int CPicturePlay::Start() {
    if (m_bRunning) return 0;
    m_bRunning = true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_nShownChannel = 0;
    }
    // Lets the first ready picture appear without waiting for the switch interval.
    m_bSwitched = false;
    const DWORD started = m_thread.Start(&CPicturePlay::ThreadRoutine, this);
    if (started == 0) m_bRunning = false;
    return static_cast<int>(started);
}

int CPicturePlay::Stop() {
    if (!m_bRunning) return 0;
    // The wait happens without m_lock, because Run takes that lock in every turn and could not
    // finish if it were held here.
    m_thread.Stop(INFINITE);
    m_bRunning = false;
    // The next start, perhaps for another vehicle, begins with nothing of this one.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pDownload->Stop();
    // Pending records and ready channels are discarded, but the images stay until Init replaces
    // them.
    m_pending.clear();
    m_ready.clear();
    m_nDownloadChannel = -1;
    m_bReadyForNext = true;
    m_bDownloading = false;
    return 1;
}

int CPicturePlay::GetShownChannel() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_nShownChannel;
}

int CPicturePlay::GetPendingCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return static_cast<int>(m_pending.size());
}

bool CPicturePlay::HasPicture(int nChannel) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return nChannel >= 0 && nChannel < kMaxChannels && m_images[nChannel] && m_images[nChannel]->IsValid();
}

bool CPicturePlay::HasShowable(int nChannel) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // HasPicture takes m_lock a second time on the same thread, which works because the mutex is
    // recursive.
    if (HasPicture(nChannel)) return true;
    const CImgBase* image = nChannel >= 0 && nChannel < kMaxChannels ? m_images[nChannel].get() : nullptr;
    // A refused or broken picture counts as showable too, so the cell can tell the user about it
    // instead of passing over the channel.
    return image != nullptr && (image->IsRefused() || image->IsBroken());
}

void CPicturePlay::NotifyNewPicture(const SearchFileRecord& record) {
    const int channel = video::PictureChannel(record);
    // With 4 channels only 0 to 3 pass; other records are logged and dropped. As Init limits the
    // count to kMaxChannels, the worker can later index m_images with the channel unchecked.
    if (channel < 0 || channel >= m_nChannelCount) {
        if (CLogWriter* log = CLogWriter::GetInstance())
            log->Print(2, "CPicturePlay::NotifyNewPicture Channel Unvalid(%d > %d)", channel, m_nChannelCount);
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pending.push_back(record);
}

void CPicturePlay::Draw(QPainter* painter, const QRect& rect) {
    // Held for the whole painting, since the worker may replace this very image in Run.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_nShownChannel < 0 || m_nShownChannel >= kMaxChannels) return;
    const auto& image = m_images[m_nShownChannel];
    if (image) controls::DrawPictureOrTell(painter, rect, *image);
}

void CPicturePlay::BuildMenu(QMenu* menu, int* pPosition) const {
    if (!m_bRunning || menu == nullptr || pPosition == nullptr) return;
    CMenuManager::InsertItem(menu, *pPosition, ID_PV_CLOSE_PICTURE, CLanguage::Text(16099));
    CMenuManager::InsertSeparatorAlways(menu, *pPosition);
}

// Uses the channel actually shown, which ShowChannel may have chosen in place of the requested
// one. An unknown vehicle clears the title.
void CPicturePlay::UpdateTitle() {
    if (m_pCell == nullptr) return;
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(m_nVehicleId);
    if (!vehicle) {
        m_pCell->SetCellTitle(QString());
        return;
    }
    m_pCell->SetCellTitle(vehicle->GetDisplayName() + QStringLiteral(" - ") +
                          vehicle->GetChannelName(GetShownChannel()));
}

// Vehicle "Bus 7" with device text "D1" and file "a.jpg" gives "Bus 7(D1)_a.jpg" within the dated
// folder; without a registered vehicle the name is "_a.jpg". Empty when there is no dated folder,
// which StartDownload treats as a failed start.
QString CPicturePlay::SavedPictureTarget(const QString& downloadFolder, const SearchFileRecord& record) {
    const QString folder = video::PictureDatedFolder(downloadFolder, record);
    if (folder.isEmpty()) return {};
    QString name;
    // The record names a device: its vehicle is looked up through the device registry.
    if (const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(video::PictureDevIdno(record)))
        name = vehicle->GetDisplayName() + u'(' + vehicle->GetDeviceText() + u')';
    return folder + video::SafeCaptureComponent(name + u'_' + video::PictureFileName(record));
}

// Vehicle 12, channel 0 gives "12-0.jpg", or "12-0_extra.jpg" for the alternative. The name is
// appended directly, so the folder must end with a separator. Each new picture of a channel reuses
// these names.
QString CPicturePlay::PlainPictureTarget(const QString& downloadFolder, int nVehicleId, int nChannel, bool bExtra) {
    return downloadFolder + QString::asprintf(bExtra ? "%d-%d_extra.jpg" : "%d-%d.jpg", nVehicleId, nChannel);
}

DWORD CPicturePlay::ThreadRoutine(void* pUser) {
    return static_cast<CPicturePlay*>(pUser)->Run();
}

// Only clears the flag and does not take m_lock, which the worker holds while it calls Start and
// Stop on the same download. Loading the file is left to Run.
int CPicturePlay::DownMsgCallback(int nMessage, int, void* pUser) {
    if (nMessage == 1 || nMessage == 3) static_cast<CPicturePlay*>(pUser)->m_bDownloading = false;
    return 0;
}

DWORD CPicturePlay::Run() {
    do {
        // With an interval of 3000 ms and channels 0 and 1 ready, 0 is shown at once and 1 about
        // three seconds later. Until then the channel simply waits in m_ready.
        if (!m_bSwitched || HasTickElapsed(&m_nLastSwitchTick, m_nSwitchMs)) {
            int channel = -1;
            {
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                if (!m_ready.empty()) {
                    // Taken out under the lock but shown after releasing it; ShowChannel locks
                    // again only to choose the channel.
                    channel = m_ready.front();
                    m_ready.pop_front();
                }
            }
            if (channel >= 0) {
                ShowChannel(channel);
                m_nLastSwitchTick = GetTickCount();
                m_bSwitched = true;
            }
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // The channel stays set after its picture is loaded, so it is the result of Stop that
            // decides whether there is a finished transfer to collect.
            if (!m_bDownloading && m_nDownloadChannel >= 0 && m_pDownload->Stop() == 1) {
                // Loading comes before the next start in the same turn, because StartDownload
                // overwrites m_strTarget and may delete the plain file of the same channel.
                m_images[m_nDownloadChannel] = LoadPicture(m_strTarget);
                m_ready.push_back(m_nDownloadChannel);
                m_bReadyForNext = true;
            }
            if (!m_pending.empty() && m_bReadyForNext) {
                const SearchFileRecord record = m_pending.front();
                m_pending.pop_front();
                StartDownload(record);
            }
        }
    } while (!m_thread.WaitStop(m_nTurnMs));
    return 0;
}

// Runs on the worker with m_lock held by Run. When pictures are kept, there is one attempt under
// the dated name; otherwise the plain name is tried first and the "_extra" name only if that start
// fails.
void CPicturePlay::StartDownload(const SearchFileRecord& record) {
    m_pDownload->Stop();
    m_pDownload->SetCallback(this, &CPicturePlay::DownMsgCallback);
    const int channel = video::PictureChannel(record);
    // Set before the start: a download that ends at once must still clear it.
    m_bDownloading = true;
    bool started = false;
    if (g_ConfigLumivoINI.GetSavePic() != 0) {
        m_strTarget = SavedPictureTarget(m_strDownloadFolder, record);
        started = !m_strTarget.isEmpty() && m_pDownload->Start(&record, m_strTarget) != 0;
    } else {
        for (const bool extra : {false, true}) {
            m_strTarget = PlainPictureTarget(m_strDownloadFolder, m_nVehicleId, channel, extra);
            // The plain name is reused, so the previous picture's file is removed before the new
            // transfer writes there.
            QFile::remove(m_strTarget);
            if (m_pDownload->Start(&record, m_strTarget) != 0) {
                started = true;
                break;
            }
        }
    }
    // The record is already out of m_pending and is not retried. m_bReadyForNext is still true, so
    // the next turn moves on to the following record.
    if (!started) {
        m_bDownloading = false;
        return;
    }
    DebugTrace("download num = %d\n", static_cast<int>(m_pending.size()));
    // Recorded only after a successful start, as Run files the finished picture under this
    // channel.
    m_nDownloadChannel = channel;
    m_bReadyForNext = false;
}

// Falls back to the lowest other channel with something to show: if 2 was asked for and only 1 and
// 3 are showable, 1 is taken. If there is none, the shown channel stays as it was. The cell is
// notified in each of these cases.
void CPicturePlay::ShowChannel(int nChannel) {
    if (nChannel < 0 || nChannel >= kMaxChannels) return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (HasShowable(nChannel)) {
            m_nShownChannel = nChannel;
        } else {
            for (int i = 0; i < m_nChannelCount; ++i) {
                if (i != nChannel && HasShowable(i)) {
                    m_nShownChannel = i;
                    break;
                }
            }
        }
    }
    // The cell repaints and retitles on the UI thread.
    if (m_hCellWindow != nullptr) PostMessage(m_hCellWindow, WM_PV_PICTURE, kPictureFromPlay, 0);
}
