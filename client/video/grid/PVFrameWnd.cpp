/*
 * Runs one cell of the preview grid, which shows live video, a polling group or pictures. The cell
 * owns a player for each of these; m_nMode says which is in use, and m_pCurrent points to the live
 * or polling player and is null in the empty and picture modes. A start gets the player running
 * and then sets the mode; a stop ends the player and then returns to the empty mode. Players
 * report through window messages, and menu commands enter through OnCommand, which passes
 * grid-wide ones on. m_pGrid may be null, so calls on it are guarded.
 */
#include "video/grid/PVFrameWnd.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QPainter>

#include "common/ShellHelpers.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/Language.h"
#include "foundation/TimeUtil.h"
#include "foundation/UIManager.h"
#include "model/DevBase.h"
#include "model/VehicleBase.h"
#include "model/VehicleBaseMgr.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "services/LocalRecord.h"
#include "services/MenuManager.h"
#include "services/ShellFrame.h"
#include "services/VersionForUndefine.h"
#include "video/VideoHost.h"
#include "video/VideoMessages.h"
#include "video/grid/DlgPaneView.h"
#include "video/grid/PVTitleWnd.h"
#include "video/grid/PVVideoWnd.h"
#include "video/grid/PVViewWnd.h"
#include "video/grid/PreviewCommands.h"
#include "video/grid/PreviewUi.h"
#include "video/group/MgrChannelGroup.h"
#include "video/picture/PictureFileRecord.h"
#include "video/picture/PicturePlay.h"
#include "video/picture/PicturePlayback.h"
#include "video/player/PVPolling.h"
#include "video/player/PVRealPlay.h"
#include "video/player/PlayerFailure.h"
#include "video/snapshot/DlgSnapshot.h"
#include "video/snapshot/SnapshotFiling.h"

namespace {

constexpr int kTitleHeight = 24;
constexpr int kHiddenTitleHeight = 6;

// Qt stacks override cursors, so each set needs its restore. Tying the pair to a scope covers the
// early returns in OpenChannel and CloseVideo.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The recorder is asked by vehicle, channel and stream, not by cell, so start, stop and state must
// build the same key.
LocalRecordKey RecordKeyOf(const CPVFrameWnd& cell) {
    return LocalRecordKey{cell.GetLiveVehicle(), cell.GetLiveChannel(), cell.GetLiveMainStream()};
}

}  // namespace

CPVFrameWnd::CPVFrameWnd(CDlgPaneView* grid, int index, QWidget* parent)
    : QWidget(parent), m_pGrid(grid), m_nIndex(index) {
    // With this attribute Qt does not clear the background, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pTitle = new CPVTitleWnd(this, this);
    m_pView = new CPVViewWnd(this, this);
    m_pRealPlay = std::make_unique<CPVRealPlay>();
    m_pRealPlay->SetOwnerCell(this);
    m_pPolling = std::make_unique<CPVPolling>();
    m_pPolling->SetOwnerCell(this);
    m_pPicturePlay = std::make_unique<CPicturePlay>();
    m_pPicturePlay->SetOwnerCell(this);
    m_pPicturePlayback = std::make_unique<CPicturePlayback>();

    platform::ui::CMessageTarget* target = platform::ui::MessageTargetOf(this);
    target->SetHandler(WM_PV_PLAYER_MSG, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        OnPlayerMsg(reinterpret_cast<CPVPlay*>(wParam), static_cast<int>(lParam));
        return 0;
    });
    target->SetHandler(WM_PV_CELL_TEXT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        ApplyPostedCellText(*this, wParam, lParam);
        return 0;
    });
    target->SetDiscard(WM_PV_CELL_TEXT, &DiscardPostedCellText);
    target->SetHandler(WM_PV_PICTURE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        OnPictureMsg(wParam);
        return 0;
    });
    platform::ui::HwndOf(GetVideoWnd()->PictureWidget());
    ClearTitle();
    Relayout();
}

CPVFrameWnd::~CPVFrameWnd() {
    // The players hold this cell as their owner, so they stop here while its members and widgets
    // still exist; Qt deletes child widgets later, in the base destructor.
    m_pRealPlay->Stop();
    m_pPolling->Stop();
    m_pPicturePlay->Stop();
    m_pPicturePlayback->Reset();
    // The loader must not keep a cell that goes.
    if (g_VersionForUndefine.IsLoaderCell(this)) g_VersionForUndefine.StopPicture();
}

// ---- IPVPlayerCell

HWND CPVFrameWnd::GetCellWindow() const {
    return platform::ui::HwndOf(const_cast<CPVFrameWnd*>(this));
}

HWND CPVFrameWnd::GetVideoWindow() const {
    return platform::ui::HwndOf(GetVideoWnd()->PictureWidget());
}

CPVVideoWnd* CPVFrameWnd::GetVideoWnd() const {
    return m_pView->GetVideoWnd();
}

void CPVFrameWnd::SetCellTitle(const QString& title) {
    // The mode decides where the text goes: an empty cell shows it on the surface, and the other
    // modes show it in the title bar, polling with a prefix. The mode must therefore be set before
    // the title.
    if (m_nMode == kCellEmpty) {
        m_pTitle->SetCentreText(QString());
        GetVideoWnd()->SetText(title);
    } else if (m_nMode == kCellPolling) {
        m_pTitle->SetCentreText(title.isEmpty() ? QString() : CLanguage::Text(16119) + title);
    } else {
        m_pTitle->SetCentreText(title);
        if (m_nMode == kCellPicture) GetVideoWnd()->SetText(QString());
    }
}

void CPVFrameWnd::SetSurfaceText(const QString& text) {
    GetVideoWnd()->SetText(text);
}

QString CPVFrameWnd::GetSurfaceText() const {
    return GetVideoWnd()->GetText();
}

int CPVFrameWnd::GetViewNumber() const {
    return m_pGrid != nullptr ? m_pGrid->GetViewNumber() : 0;
}

int CPVFrameWnd::GetPaneMode() const {
    return m_pGrid != nullptr ? m_pGrid->GetPaneMode() : 0;
}

// ---- state

int CPVFrameWnd::GetSource(int* pVehicleId, int* pChannel) const {
    if (m_nMode == kCellLive || m_nMode == kCellPolling) return m_pCurrent->GetSource(pVehicleId, pChannel);
    // An empty cell hands out its remembered live source but still returns 0, so a caller can tell
    // remembered from playing. The picture modes leave the outputs untouched, so callers set them
    // to 0 beforehand.
    if (m_nMode == kCellEmpty) {
        if (pVehicleId != nullptr) *pVehicleId = GetLiveVehicle();
        if (pChannel != nullptr) *pChannel = GetLiveChannel();
    }
    return 0;
}

bool CPVFrameWnd::IsShowingLive(int nVehicleId, int nChannel, int nMainStreamFlag) const {
    return m_nMode == kCellLive && GetLiveVehicle() == nVehicleId && GetLiveChannel() == nChannel &&
           GetLiveMainStream() == nMainStreamFlag;
}

int CPVFrameWnd::GetLiveVehicle() const {
    return m_pRealPlay->GetSourceVehicle();
}

int CPVFrameWnd::GetLiveChannel() const {
    return m_pRealPlay->GetSourceChannel();
}

int CPVFrameWnd::GetLiveMainStream() const {
    return m_pRealPlay->GetMainStreamFlag();
}

bool CPVFrameWnd::HasLiveSource() const {
    // Vehicle 0 stands for no source. The source is read from the live player whatever the mode
    // is, so a stopped cell may still have one to restart.
    return GetLiveVehicle() != 0;
}

bool CPVFrameWnd::IsLiveDeviceExists() const {
    return HasLiveSource() && g_VehicleBaseMgr.FindVehicleById(GetLiveVehicle()) != nullptr;
}

void CPVFrameWnd::SetLiveSource(int nVehicleId, int nChannel, int nMainStreamFlag) {
    m_pRealPlay->SetSourceOnly(nVehicleId, nChannel, nMainStreamFlag);
}

void CPVFrameWnd::ClearLiveSourceIf(int nVehicleId, int nChannel, int nMainStreamFlag) {
    m_pRealPlay->ClearSourceIf(nVehicleId, nChannel, nMainStreamFlag);
}

void CPVFrameWnd::ClearLiveSource() {
    m_pRealPlay->ClearSource();
}

void CPVFrameWnd::LoadLiveSource() {
    m_pRealPlay->LoadSource();
    m_pRealPlay->UpdateTitle();
    m_pView->ResetVideo();
}

bool CPVFrameWnd::IsLiveSoundOn() const {
    return m_nMode == kCellLive && m_pRealPlay->IsSoundOn();
}

bool CPVFrameWnd::IsLiveRecording() const {
    if (!HasLiveSource()) return false;
    const LocalRecordServices& recorder = GetLocalRecordServices();
    // The mode is not asked: a recording of the remembered source counts even when the cell is not
    // live. An unset callback means not recording.
    return recorder.state && recorder.state(RecordKeyOf(*this)) != LocalRecordState::None;
}

int CPVFrameWnd::GetFlowRate() const {
    if (m_nMode != kCellLive) return 0;
    int rate = 0;
    int second = 0;
    m_pRealPlay->GetFlowRate(&rate, &second);
    return rate;
}

// ---- modes

void CPVFrameWnd::SetModeEmpty() {
    // The mode setters record the state and stop no player, so the caller has to do that first.
    // The grid is told last, so it sees the new mode and player.
    m_pTitle->SetLiveTimer(0);
    m_pCurrent = nullptr;
    m_nMode = kCellEmpty;
    if (m_pGrid != nullptr) m_pGrid->OnFocusChanged();
}

void CPVFrameWnd::SetModeLive() {
    m_pTitle->SetLiveTimer(1);
    m_pCurrent = m_pRealPlay.get();
    m_nMode = kCellLive;
    if (m_pGrid != nullptr) m_pGrid->OnFocusChanged();
}

void CPVFrameWnd::SetModePolling() {
    m_pCurrent = m_pPolling.get();
    m_nMode = kCellPolling;
    if (m_pGrid != nullptr) m_pGrid->OnFocusChanged();
}

void CPVFrameWnd::SetModePicture(int nMode) {
    m_pTitle->SetLiveTimer(0);
    // Without a current player, the sound and capture functions do nothing in a picture cell.
    m_pCurrent = nullptr;
    m_nMode = nMode;
    if (m_pGrid != nullptr) m_pGrid->OnFocusChanged();
}

void CPVFrameWnd::ResetToEmpty() {
    GetVideoWnd()->SetVideoFlag(false);
    m_bAlarm = false;
    // The mode turns empty before the title is refreshed, because SetCellTitle places its text by
    // mode.
    SetModeEmpty();
    m_pRealPlay->UpdateTitle();
    update();
}

// ---- starting and stopping

void CPVFrameWnd::AfterLiveStart() {
    GetVideoWnd()->SetVideoFlag(true);
    // Live mode comes first because SoundOn works on m_pCurrent, which SetModeLive sets. Callers
    // come here only after the player has reported a successful start.
    SetModeLive();
    const PreviewUi& ui = GetPreviewUi();
    // When preview sound is already on, the new video takes it over; otherwise a nonzero setting
    // goes through the grid's sound button.
    if (ui.isSoundOn()) {
        SoundOn();
    } else if (g_ConfigLumivoINI.GetSoundOpen() != 0 && m_pGrid != nullptr) {
        m_pGrid->OnSoundButton();
    }
    m_pRealPlay->UpdateTitle();
}

void CPVFrameWnd::OpenChannel(int nVehicleId, int nChannel) {
    CWaitCursor wait;
    // The id is a vehicle id: look it up in the vehicle registry.
    if (g_VehicleBaseMgr.FindVehicleById(nVehicleId) == nullptr) return;
    // The focus moves before the checks below, so a channel already open elsewhere still leaves
    // this cell focused.
    if (m_pGrid != nullptr) m_pGrid->SetFocusCell(m_nIndex);
    const int flag = g_ConfigLumivoINI.GetDragMainStream();
    if (IsShowingLive(nVehicleId, nChannel, flag)) return;
    int number = 0;
    // The same vehicle, channel and stream is not opened a second time: the user is told the
    // number of the window that has it.
    if (m_pGrid != nullptr && m_pGrid->FindPreviewWindow(nVehicleId, nChannel, flag, &number)) {
        GetPreviewUi().messageTip(FillPlaces(CLanguage::Text(16047), {QString::number(number)}));
        return;
    }
    if (!IsEmpty()) {
        if (m_pCurrent != nullptr) m_pCurrent->Stop();
        SetModeEmpty();
    }
    if (m_pRealPlay->StartPreview(nVehicleId, nChannel, flag) != 0) AfterLiveStart();
    // The other cells drop this source even when the start failed, so that it is remembered in one
    // cell.
    if (m_pGrid != nullptr) m_pGrid->ForgetSourceInOtherCells(m_nIndex, nVehicleId, nChannel, flag);
}

bool CPVFrameWnd::StartPreview(int nVehicleId, int nChannel, int nMainStreamFlag) {
    // An occupied cell is refused, not replaced, so the caller has to free it first. OpenChannel
    // is the path that replaces.
    if (!IsEmpty()) return false;
    if (m_pRealPlay->StartPreview(nVehicleId, nChannel, nMainStreamFlag) == 0) return false;
    GetVideoWnd()->ShowRestartButton(false);
    AfterLiveStart();
    return true;
}

bool CPVFrameWnd::RestartPreview() {
    // Works on the source that an emptied cell still remembers. The focus moves once the player
    // has started, so a failed restart leaves it where it was.
    if (!IsEmpty() || !HasLiveSource()) return false;
    if (m_pRealPlay->RestartPreview() == 0) return false;
    if (m_pGrid != nullptr) m_pGrid->SetFocusCell(m_nIndex);
    GetVideoWnd()->ShowRestartButton(false);
    AfterLiveStart();
    return true;
}

void CPVFrameWnd::SwitchChannel(int nChannel) {
    int vehicle = 0;
    int channel = 0;
    if (GetSource(&vehicle, &channel) == 0 || vehicle == 0 || channel == nChannel) return;
    // The source was read above because closing sets the mode to empty, after which GetSource
    // returns 0. From a polling cell the current entry's vehicle is used, and the cell turns live.
    CloseVideo();
    if (m_pRealPlay->StartPreview(vehicle, nChannel, g_ConfigLumivoINI.GetDragMainStream()) != 0) AfterLiveStart();
}

void CPVFrameWnd::CloseVideo() {
    CWaitCursor wait;
    GetVideoWnd()->ShowRestartButton(true);
    if (m_nMode == kCellLive) {
        m_pRealPlay->StopPreview();
    } else if (m_nMode == kCellPolling) {
        StopPolling();
    } else if (m_nMode == kCellPicture || m_nMode == kCellSinglePicture) {
        ClosePicture();
        return;
    }
    ResetToEmpty();
}

void CPVFrameWnd::ClosePicture() {
    if (m_nMode == kCellLive) m_pRealPlay->StopPreview();
    if (m_nMode == kCellPolling) m_pPolling->StopPolling();
    if (m_nMode == kCellPicture) {
        // The loader is stopped only when it works for this cell; otherwise closing a picture here
        // would end the loading of another one.
        if (g_VersionForUndefine.IsEnabled() != 0 && g_VersionForUndefine.IsLoaderCell(this))
            g_VersionForUndefine.StopPicture();
        m_pPicturePlay->Stop();
    }
    if (m_nMode == kCellSinglePicture) m_pPicturePlayback->Reset();
    GetVideoWnd()->ShowRestartButton(true);
    ResetToEmpty();
}

// ---- pictures

bool CPVFrameWnd::StartPicture(int nVehicleId) {
    const auto vehicle = g_VehicleBaseMgr.FindVehicleById(nVehicleId);
    const auto device = vehicle ? vehicle->FindDeviceOfChannel(0) : nullptr;
    // Without a device the call returns before the present content is closed. Past this point the
    // cell is emptied first, so a failed Start leaves it empty.
    if (!device) return false;
    if (!IsEmpty()) ClosePicture();
    m_pPicturePlay->Init(nVehicleId, device->GetChannelCount());
    if (m_pPicturePlay->Start() == 0) return false;
    SetModePicture(kCellPicture);
    GetVideoWnd()->ShowRestartButton(false);
    m_pPicturePlay->UpdateTitle();
    GetVideoWnd()->update();
    return true;
}

void CPVFrameWnd::ShowSinglePicture(const QString& path) {
    // In single-picture mode a further call just loads the next file, so the cell is not reset
    // between pictures.
    if (m_nMode != kCellSinglePicture) {
        if (!IsEmpty()) ClosePicture();
        SetModePicture(kCellSinglePicture);
        GetVideoWnd()->ShowRestartButton(false);
    }
    m_pPicturePlayback->LoadFile(path);
    GetVideoWnd()->update();
}

void CPVFrameWnd::DrawPicture(QPainter* painter, const QRect& rect) {
    if (m_nMode == kCellSinglePicture) {
        m_pPicturePlayback->Draw(painter, rect);
    } else if (m_nMode == kCellPicture) {
        // In the loader's cell the loader draws first; a result of 0 falls through to the picture
        // player.
        if (g_VersionForUndefine.IsLoaderCell(this) && g_VersionForUndefine.UpdatePicture(painter, rect) != 0) return;
        m_pPicturePlay->Draw(painter, rect);
    }
}

void CPVFrameWnd::OnAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord) {
    const SearchFileRecord record = video::MakePictureFileRecord(alarmRecord);
    // A record goes one of two ways: the loader's cell queues it while the loader state is
    // nonzero, and otherwise a running picture player gets it if it follows the same vehicle.
    if (g_VersionForUndefine.IsEnabled() != 0 && g_VersionForUndefine.IsLoaderCell(this) &&
        g_VersionForUndefine.GetLoaderState(this) != 0) {
        g_VersionForUndefine.QueueAlarmFile(record, this);
        return;
    }
    if (m_nMode != kCellPicture || !m_pPicturePlay->IsRunning()) return;
    // The picture player follows a vehicle: the device's vehicle is looked up through the device registry.
    const auto vehicle = g_VehicleBaseMgr.FindVehicleByDevIdno(device.GetIdno());
    if (vehicle && vehicle->GetId() == m_pPicturePlay->GetVehicleId()) m_pPicturePlay->NotifyNewPicture(record);
}

bool CPVFrameWnd::StartVariantPicture() {
    // Zero from StartCellTask is accepted when the loader already works for this cell, so a
    // repeated call succeeds.
    if (g_VersionForUndefine.StartCellTask(this) == 0 && !g_VersionForUndefine.IsLoaderCell(this)) return false;
    if (m_nMode != kCellPicture) {
        // ClosePicture stops the loader in kCellPicture mode alone, which is ruled out here, so
        // the task started above keeps running.
        if (!IsEmpty()) ClosePicture();
        SetModePicture(kCellPicture);
    }
    GetVideoWnd()->ShowRestartButton(false);
    GetVideoWnd()->update();
    return true;
}

bool CPVFrameWnd::StartVariantPictureFor(int nVehicleId) {
    if (g_VehicleBaseMgr.FindVehicleById(nVehicleId) == nullptr) return false;
    if (!StartVariantPicture()) return false;
    g_VersionForUndefine.QueueVehicle(nVehicleId, this);
    return true;
}

void CPVFrameWnd::OnPictureMsg(WPARAM source) {
    // A message may arrive after the cell has moved on to other content; it is dropped then.
    if (m_nMode != kCellPicture) return;
    if (source == kPictureFromPlay && m_pPicturePlay->IsRunning()) {
        m_pPicturePlay->UpdateTitle();
    } else if (source == kPictureFromLoader) {
        g_VersionForUndefine.ApplyLoaderPicture(this);
    }
    GetVideoWnd()->update();
}

void CPVFrameWnd::OpenGroup(const QString& groupName) {
    const ChannelGroup* group = g_MgrChannelGroup.FindGroup(groupName);
    if (group == nullptr || group->GetCount() == 0) return;
    const std::vector<GroupChannel> entries = group->GetMembers();
    if (!IsEmpty()) {
        if (m_pCurrent != nullptr) m_pCurrent->Stop();
        SetModeEmpty();
    }
    // A single member leaves nothing to rotate, so it opens as ordinary live video, under the
    // checks of OpenChannel.
    if (entries.size() == 1) {
        OpenChannel(entries[0].nVehicleId, entries[0].nChannel);
        return;
    }
    m_pPolling->LoadGroup(groupName);
    StartPolling();
}

void CPVFrameWnd::OpenGroupChecked(const QString& groupName) {
    int index = -1;
    if (m_pGrid != nullptr && m_pGrid->FindPollingCell(groupName, &index)) {
        // Cell indices start at 0 and the message counts from 1, so index 4 is shown as 5.
        GetPreviewUi().messageTip(FillPlaces(CLanguage::Text(66016), {groupName, QString::number(index + 1)}));
        return;
    }
    OpenGroup(groupName);
}

bool CPVFrameWnd::StartPolling() {
    if (!IsEmpty()) return false;
    // Loading a group starts its polling already: the cell only has to take the polling mode then.
    if (!m_pPolling->IsRunning() && m_pPolling->StartPolling() == 0) return false;
    GetVideoWnd()->ShowRestartButton(false);
    GetVideoWnd()->SetVideoFlag(true);
    SetModePolling();
    return true;
}

// Leaves the title text and the repaint to the caller; StopPolling adds both.
void CPVFrameWnd::StopPollingQuiet() {
    if (m_nMode != kCellPolling) return;
    GetVideoWnd()->ShowRestartButton(true);
    m_pPolling->StopPolling();
    GetVideoWnd()->SetVideoFlag(false);
    SetModeEmpty();
}

void CPVFrameWnd::StopPolling() {
    if (m_nMode != kCellPolling) return;
    StopPollingQuiet();
    // The mode is empty by now, so the blank title also clears the surface text.
    ClearTitle();
    update();
}

void CPVFrameWnd::TogglePolling() {
    if (m_nMode == kCellEmpty)
        StartPolling();
    else if (m_nMode == kCellPolling)
        StopPolling();
}

void CPVFrameWnd::RefreshSource() {
    // A live cell whose vehicle has left the registry is closed; otherwise only the title is
    // refreshed.
    if (m_nMode == kCellLive && !IsLiveDeviceExists()) {
        CloseVideo();
        return;
    }
    m_pRealPlay->UpdateTitle();
}

void CPVFrameWnd::CheckAutoClose(int nFlag) {
    if (m_nMode != kCellLive) return;
    int limitSeconds = 0;
    // An alarm cell runs on its linkage time and ignores nFlag. Other cells use the setting, and a
    // nonzero nFlag exempts them. A limit of 0 or less means no automatic close.
    if (m_bAlarm)
        limitSeconds = m_nLinkageSeconds;
    else if (nFlag == 0)
        limitSeconds = g_ConfigLumivoINI.GetVideoClose();
    if (limitSeconds <= 0) return;
    const DWORD start = m_pRealPlay->GetStartTick();
    // The limit is in seconds and the ticks in milliseconds, so 30 becomes 30000.
    if (!HasTickElapsed(&start, static_cast<DWORD>(limitSeconds) * 1000)) return;
    CloseVideo();
    SetAlarmObject(false);
}

void CPVFrameWnd::SetLinkage(int nFlag, int nSeconds) {
    m_nLinkageFlag = nFlag;
    m_nLinkageSeconds = nSeconds;
}

void CPVFrameWnd::SetAlarmObject(bool set) {
    m_bAlarm = set;
    m_pTitle->update();
    m_pView->update();
}

// ---- players' messages

void CPVFrameWnd::OnPlayerMsg(CPVPlay* player, int nCode) {
    // The pointer came through a message, so it is compared with the cell's own players before it
    // is used.
    if (player != m_pRealPlay.get() && player != m_pPolling.get()) return;
    // The report names the source of the player that posted (a polling cell's current entry).
    if (const auto text = MakePlayerFailureText(*player, nCode)) {
        const PreviewUi& ui = GetPreviewUi();
        ui.systemEvent(kEventStreamFailure, *text, 1);
        ui.popupTip(*text, CLanguage::Text(31066));
    }
    // A report from one of the two players closes the cell even when there is no text for its
    // code.
    CloseVideo();
}

// ---- sound and recording

void CPVFrameWnd::SoundOn() {
    if (m_pCurrent == nullptr || m_pCurrent->IsSoundOn()) return;
    // Preview sound is stopped before this player starts its own, so that the two are not heard
    // together. Without a volume callback it plays at 100.
    shell::FrameStopPreviewSound();
    // The player asks its stream for the audio, a polling player every entry's as it comes.
    const shell::ShellFrame& frame = shell::GetShellFrame();
    m_pCurrent->PlaySound(frame.soundVolume ? frame.soundVolume() : 100);
}

void CPVFrameWnd::StopSound() {
    if (m_pCurrent != nullptr && m_pCurrent->IsSoundOn()) m_pCurrent->StopSound();
}

void CPVFrameWnd::OnSoundOn() {
    const PreviewUi& ui = GetPreviewUi();
    // A refusal leaves the sound, the button and the shared flag as they were.
    if (!ui.confirmStopVoice()) return;
    SoundOn();
    if (m_pGrid != nullptr) m_pGrid->UpdateSoundButton(IsLiveSoundOn());
    ui.setSoundOn(!ui.isSoundOn());
}

void CPVFrameWnd::OnSoundOff() {
    StopSound();
    if (m_pGrid != nullptr) m_pGrid->UpdateSoundButton(false);
    const PreviewUi& ui = GetPreviewUi();
    ui.setSoundOn(!ui.isSoundOn());
}

void CPVFrameWnd::OnStartRecord() {
    if (m_nMode != kCellLive) return;
    const LocalRecordServices& recorder = GetLocalRecordServices();
    // The number comes from the recorder, not from this cell, and an unset callback counts as 0.
    // Once kMaxCellRecordings are running, a further start is refused with a message.
    const int running = recorder.count ? recorder.count() : 0;
    if (running >= kMaxCellRecordings) {
        GetPreviewUi().messageTip(FillPlaces(CLanguage::Text(39704), {QString::number(kMaxCellRecordings)}));
        return;
    }
    if (recorder.start) recorder.start(RecordKeyOf(*this));
    m_pTitle->update();
}

void CPVFrameWnd::OnStopRecord() {
    if (m_nMode != kCellLive) return;
    const LocalRecordServices& recorder = GetLocalRecordServices();
    if (recorder.stop) recorder.stop(RecordKeyOf(*this));
    m_pTitle->update();
}

void CPVFrameWnd::OnCapture() {
    if (m_pCurrent == nullptr) return;
    const QString path = video::MakeCaptureTempFile();
    if (path.isEmpty()) return;
    int vehicle = 0;
    int channel = 0;
    // On success the temporary file passes to the snapshot viewer. On failure it has to be removed
    // here, or it would be left behind.
    if (m_pCurrent->CaptureBMP(path) == 0 || m_pCurrent->GetSource(&vehicle, &channel) == 0) {
        QFile::remove(path);
        return;
    }
    // The viewer files the picture, or removes it when it finds no place for it.
    CDlgSnapshot::ShowCapture(this, path, vehicle, channel);
}

// ---- display

void CPVFrameWnd::Relayout() {
    const bool titles = g_ConfigLumivoINI.IsShowViewTitle();
    const int titleHeight = titles ? kTitleHeight : kHiddenTitleHeight;
    // With titles on, the view starts at 23 and overlaps the last row of the title by one pixel.
    // Hidden titles keep a strip of 6. In a cell 200 high the view is 177 or 194 high.
    const int viewTop = titles ? kTitleHeight - 1 : kHiddenTitleHeight;
    m_pTitle->setGeometry(0, 0, width(), titleHeight);
    m_pView->setGeometry(0, viewTop, width(), std::max(0, height() - viewTop));
    m_pView->show();
}

void CPVFrameWnd::SetTitleText(const QString& text) {
    m_pTitle->SetLeftText(text);
}

void CPVFrameWnd::SetCentreText(const QString& text) {
    m_pTitle->SetCentreText(text);
}

void CPVFrameWnd::SetAlarmText(const QString& text) {
    m_pTitle->SetAlarmText(text);
}

void CPVFrameWnd::ClearTitle() {
    SetCellTitle(QString());
}

void CPVFrameWnd::SetAspect(int aspect) {
    m_nAspect = aspect;
    m_pView->ArrangeVideo();
}

int CPVFrameWnd::GetAspect() const {
    // -1 means that the cell has no aspect of its own and follows the saved setting.
    return m_nAspect == -1 ? g_ConfigLumivoINI.GetViewSize() : m_nAspect;
}

void CPVFrameWnd::SetFocused(bool focused) {
    m_bFocused = focused;
    m_pView->SetSelected(focused);
    m_pTitle->update();
}

bool CPVFrameWnd::IsFocused() const {
    return m_bFocused;
}

// ---- input

void CPVFrameWnd::Select(int area) {
    if (m_pGrid != nullptr) m_pGrid->SetFocusCell(m_nIndex);
    (void)area;
    // The camera pane's pan-tilt-zoom tab shows the light and wiper of the channel now chosen.
    int light = 0;
    // Both values start at 0 and are passed on even without a source or device, so the pane does
    // not keep those of the cell chosen before.
    int wiper = 0;
    if (HasLiveSource()) {
        const auto vehicle = g_VehicleBaseMgr.FindVehicleById(GetLiveVehicle());
        if (const auto device = vehicle ? vehicle->FindDeviceNotOfKind6() : nullptr) {
            light = device->GetPtzState(0, GetLiveChannel());
            wiper = device->GetPtzState(1, GetLiveChannel());
        }
    }
    if (const auto& show = GetVideoHost().ptzLightWiper) show(light, wiper);
    m_nSelectedArea = 0;
}

void CPVFrameWnd::ToggleMaximize(int area) {
    (void)area;
    if (m_pGrid == nullptr || m_nKind == kKindPictureCell) return;
    // A maximised page shows the grid's focused cell, so this cell has to take the focus before
    // the toggle.
    m_pGrid->SetFocusCell(m_nIndex);
    m_pGrid->ToggleMaximize();
}

void CPVFrameWnd::BuildContextMenu(QMenu* menu) {
    if (m_pGrid != nullptr) m_pGrid->SetFocusCell(m_nIndex);
    // One running position is shared by the insert calls below and the players' BuildMenu, so the
    // order of the calls is the order in the menu.
    int position = 0;
    if (m_nMode == kCellEmpty) {
        // An empty cell offers polling only when a group has been loaded into it.
        if (m_pPolling->HasGroup()) {
            CMenuManager::InsertItem(menu, position, ID_PV_TOGGLE_POLLING, CLanguage::Text(16009));
            CMenuManager::InsertSeparatorAlways(menu, position);
        }
    } else if (m_nMode == kCellPicture) {
        if (g_VersionForUndefine.IsPictureModeMenuHandled() == 0) {
            m_pPicturePlay->BuildMenu(menu, &position);
        } else {
            CMenuManager::InsertItem(menu, position, ID_PV_CLOSE_PICTURE, CLanguage::Text(16099));
            CMenuManager::InsertSeparatorAlways(menu, position);
        }
    } else if (m_pCurrent != nullptr) {
        m_pCurrent->BuildMenu(menu, &position);
    }
    // Without a grid the cell counts as preview. A playback host gets no polling editor, stream
    // mode or paging items.
    const bool playbackHost = m_pGrid != nullptr && m_pGrid->GetPaneMode() != CDlgPaneView::kPaneModePreview;
    if (m_nMode != kCellPicture && !playbackHost && m_nKind != kKindPictureCell) {
        CMenuManager::InsertItem(menu, position, ID_PV_POLLING_EDITOR, CLanguage::Text(16118));
        CMenuManager::InsertSeparatorAlways(menu, position);
    }
    if (m_nMode != kCellPicture && !playbackHost) {
        QMenu* mode = CMenuManager::InsertSubMenu(menu, position, CLanguage::Text(39006));
        g_MenuManager.AddStreamModeItems(mode, g_ConfigLumivoINI.GetViewMode());
        CMenuManager::InsertSeparatorAlways(menu, position);
    }
    QMenu* aspect = CMenuManager::InsertSubMenu(menu, position, CLanguage::Text(39005));
    g_MenuManager.AddAspectItems(aspect, GetAspect());
    if (m_pGrid != nullptr && !playbackHost && m_pGrid->GetPage().bColumnMode) {
        CMenuManager::InsertSeparatorAlways(menu, position);
        CMenuManager::InsertItem(menu, position, ID_PV_PAGE_PREV, CLanguage::Text(16059));
        CMenuManager::InsertItem(menu, position, ID_PV_PAGE_NEXT, CLanguage::Text(16060));
    }
    CMenuManager::InsertSeparator(menu, position);
    g_MenuManager.AddViewTitleItem(menu, position);
    if (m_bAlarm) CMenuManager::InsertItem(menu, position, ID_PV_CLEAR_ALARM, CLanguage::Text(20036));
}

void CPVFrameWnd::ContextMenu(int area) {
    (void)area;
    QMenu menu(this);
    BuildContextMenu(&menu);
    // The call blocks until the menu closes, and Qt returns a null action when it is dismissed.
    // Command 0 means there is nothing to carry out.
    QAction* chosen = menu.exec(QCursor::pos());
    if (const int command = CMenuManager::CommandOf(chosen); command != 0) OnCommand(command);
}

void CPVFrameWnd::OnCommand(int nId) {
    // The channel items use a run of ids counted from channel 0: ID_PV_CHANNEL_FIRST + 2 switches
    // to channel 2.
    if (nId >= ID_PV_CHANNEL_FIRST && nId <= ID_PV_CHANNEL_LAST) {
        SwitchChannel(nId - ID_PV_CHANNEL_FIRST);
        return;
    }
    switch (nId) {
        case ID_PV_CLOSE:
            CloseVideo();
            break;
        case ID_PV_SOUND_ON:
            OnSoundOn();
            break;
        case ID_PV_SOUND_OFF:
            OnSoundOff();
            break;
        case ID_PV_CAPTURE:
            OnCapture();
            break;
        case ID_PV_DEVICE_SNAPSHOT: {
            int vehicle = 0;
            int channel = 0;
            if (m_pCurrent != nullptr && m_pCurrent->GetSource(&vehicle, &channel) != 0)
                if (const auto& snapshot = GetVideoHost().snapshot) snapshot(vehicle, channel);
            break;
        }
        case ID_PV_START_RECORD:
            OnStartRecord();
            break;
        case ID_PV_STOP_RECORD:
            OnStopRecord();
            break;
        case ID_PV_TOGGLE_POLLING:
            TogglePolling();
            break;
        case ID_PV_START_ALL_POLLING:
            if (m_pGrid != nullptr) m_pGrid->StartAllPolling();
            break;
        case ID_PV_STOP_ALL_POLLING:
            if (m_pGrid != nullptr) m_pGrid->StopAllPolling();
            break;
        case ID_PV_POLLING_EDITOR:
            if (const auto& settings = GetVideoHost().pollingSettings) settings(m_pGrid, m_nIndex);
            break;
        case ID_PV_PAGE_NEXT:
        case ID_PV_PAGE_PREV:
            if (m_pGrid != nullptr) m_pGrid->TurnPage(nId == ID_PV_PAGE_NEXT);
            break;
        // Aspect and stream mode are handled by the grid, although the menu was opened on this
        // cell.
        case ID_PV_ASPECT_FULL:
        case ID_PV_ASPECT_4_3:
        case ID_PV_ASPECT_16_9:
        case ID_PV_REAL_TIME:
        case ID_PV_FLUENT:
            if (m_pGrid != nullptr) m_pGrid->OnCommand(nId);
            break;
        case ID_PV_CLOSE_PICTURE:
            ClosePicture();
            break;
        case ID_PV_TOGGLE_TITLES:
            if (const auto& toggle = GetVideoHost().toggleCellTitles) toggle();
            break;
        case ID_PV_CLEAR_ALARM:
            // Outside live mode GetLiveVehicle may name a source that is merely remembered, so the
            // alarm is not cleared then.
            if (const auto& clear = GetVideoHost().clearVehicleAlarm; clear && m_nMode == kCellLive)
                clear(GetLiveVehicle());
            break;
        case ID_PV_TALKBACK:
        case ID_PV_LISTEN:
        case ID_PV_STOP_VOICE:
        case ID_PV_STOP_VOICE2: {
            // The voice functions take the vehicle id of the live source (looked up as a vehicle).
            const VideoHost& host = GetVideoHost();
            // Voice needs a live cell, a registered vehicle and both callbacks, so a session is
            // not started when there is no way to stop it from here.
            if (m_nMode != kCellLive || !host.startVoice || !host.stopVoice ||
                g_VehicleBaseMgr.FindVehicleById(GetLiveVehicle()) == nullptr)
                break;
            if (nId == ID_PV_TALKBACK)
                host.startVoice(GetLiveVehicle(), 2, 98);
            else if (nId == ID_PV_LISTEN)
                host.startVoice(GetLiveVehicle(), 3, GetLiveChannel());
            else
                host.stopVoice(GetLiveVehicle());
            break;
        }
        default:
            break;
    }
}

void CPVFrameWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPVFrameWnd(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

void CPVFrameWnd::resizeEvent(QResizeEvent*) {
    // Title and view are placed by hand, so they would keep their old size without this call.
    Relayout();
}
