#pragma once

// One cell of a preview grid: a title bar over a view area whose video surface the decoder draws into. The
// cell owns a live player and a polling player and shows at most one of them (its mode), carries the cell's
// menu and commands, turns stream failures into system events and closes live video that ran too long.
// UI thread only; the players reach it by posted messages (WM_PV_PLAYER_MSG, WM_PV_CELL_TEXT).

#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/WinTypes.h"
#include "video/player/PVPlayerCell.h"

class CDevBase;
class CDlgPaneView;
class CPicturePlay;
class CPicturePlayback;
class CPVPlay;
class CPVPolling;
class CPVRealPlay;
class CPVTitleWnd;
class CPVViewWnd;
class CPVVideoWnd;
class QMenu;

// Cell modes.
constexpr int kCellEmpty = -1;
constexpr int kCellLive = 0;
constexpr int kCellPolling = 1;
constexpr int kCellPicture = 3;
constexpr int kCellSinglePicture = 4;

// System event type of a stream failure.
constexpr int kEventStreamFailure = 104;

class CPVFrameWnd : public QWidget, public IPVPlayerCell {
    Q_OBJECT
public:
    CPVFrameWnd(CDlgPaneView* grid, int index, QWidget* parent);
    ~CPVFrameWnd() override;

    // ---- IPVPlayerCell
    HWND GetCellWindow() const override;
    HWND GetVideoWindow() const override;
    void SetCellTitle(const QString& title) override;
    void SetSurfaceText(const QString& text) override;
    QString GetSurfaceText() const override;
    int GetCellIndex() const override { return m_nIndex; }
    int GetViewNumber() const override;
    int GetPaneMode() const override;

    // ---- state
    static constexpr int kKindCell = 0;
    // The picture cell the build-variant hooks add to a grid.
    static constexpr int kKindPictureCell = 101;
    void SetKind(int nKind) { m_nKind = nKind; }
    int GetKind() const { return m_nKind; }
    CDlgPaneView* GetGrid() const { return m_pGrid; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetMode() const { return m_nMode; }
    bool IsEmpty() const { return m_nMode == kCellEmpty; }
    bool IsLive() const { return m_nMode == kCellLive; }
    bool IsPlaying() const { return m_nMode != kCellEmpty; }
    bool HasCurrentPlayer() const { return m_pCurrent != nullptr; }
    // 1 and the source in live and polling mode; 0 otherwise (the empty cell writes its remembered source).
    int GetSource(int* pVehicleId, int* pChannel) const;
    bool IsShowingLive(int nVehicleId, int nChannel, int nMainStreamFlag) const;
    // The remembered live source: vehicle, channel, main-stream flag.
    int GetLiveVehicle() const;
    int GetLiveChannel() const;
    int GetLiveMainStream() const;
    bool HasLiveSource() const;
    bool IsLiveDeviceExists() const;
    void SetLiveSource(int nVehicleId, int nChannel, int nMainStreamFlag);
    void ClearLiveSourceIf(int nVehicleId, int nChannel, int nMainStreamFlag);
    void ClearLiveSource();
    void LoadLiveSource();
    bool IsLiveSoundOn() const;
    bool IsLiveRecording() const;
    int GetFlowRate() const;
    CPVRealPlay* GetRealPlay() const { return m_pRealPlay.get(); }
    CPVPolling* GetPolling() const { return m_pPolling.get(); }
    CPVTitleWnd* GetTitleWnd() const { return m_pTitle; }
    CPVViewWnd* GetViewWnd() const { return m_pView; }
    CPVVideoWnd* GetVideoWnd() const;

    // ---- starting and stopping
    // A dropped or double-clicked channel (the vehicle registry must know the id); focuses the cell.
    void OpenChannel(int nVehicleId, int nChannel);
    // Opens live video in an empty cell; true when it plays.
    bool StartPreview(int nVehicleId, int nChannel, int nMainStreamFlag);
    bool RestartPreview();
    void SwitchChannel(int nChannel);
    void CloseVideo();
    void ClosePicture();
    void OpenGroup(const QString& groupName);
    void OpenGroupChecked(const QString& groupName);
    bool StartPolling();
    void StopPolling();
    void StopPollingQuiet();
    void TogglePolling();
    void RefreshSource();
    // The grid's timer: closes a live cell that ran past its limit (the linkage time with an alarm, else
    // VIDEO_COLSE seconds when flag is 0; a limit of 0 never closes).
    void CheckAutoClose(int nFlag);
    void SetLinkage(int nFlag, int nSeconds);
    int GetLinkageSeconds() const { return m_nLinkageSeconds; }
    void SetAlarmObject(bool set);
    bool HasAlarmObject() const { return m_bAlarm; }

    // ---- pictures
    // Picture mode (3) for the vehicle: its pictures, downloaded as its alarms announce them; true when shown.
    bool StartPicture(int nVehicleId);
    // Single-picture mode (4): the file is shown (the playback pane's pictures).
    void ShowSinglePicture(const QString& path);
    // The video surface's painting in modes 3 and 4.
    void DrawPicture(QPainter* painter, const QRect& rect);
    // An alarm record (its bytes) of the device: its picture goes to the build-variant loader when this cell
    // owns it, else to the picture player when that follows the device's vehicle.
    void OnAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord);
    // The build-variant loader's picture mode in this cell; the second form first queues the vehicle.
    bool StartVariantPicture();
    bool StartVariantPictureFor(int nVehicleId);
    CPicturePlay* GetPicturePlay() const { return m_pPicturePlay.get(); }
    CPicturePlayback* GetPicturePlayback() const { return m_pPicturePlayback.get(); }

    // ---- players' messages
    void OnPlayerMsg(CPVPlay* player, int nCode);

    // ---- sound and recording
    void SoundOn();
    void StopSound();
    void OnSoundOn();
    void OnSoundOff();
    void OnStartRecord();
    void OnStopRecord();
    void OnCapture();

    // ---- display
    void Relayout();
    void SetTitleText(const QString& text);
    void SetCentreText(const QString& text);
    void SetAlarmText(const QString& text);
    void ClearTitle();
    // -1 follows VIEWSIZE; 0 fill, 1 4:3, 2 16:9.
    void SetAspect(int aspect);
    int GetAspect() const;
    void SetFocused(bool focused);
    bool IsFocused() const;

    // ---- input
    void Select(int area);
    void ToggleMaximize(int area);
    // Builds the cell menu (its entries carry their command ids as data).
    void BuildContextMenu(QMenu* menu);
    void ContextMenu(int area);
    // A command of the cell menu or the grid (WM_COMMAND ids).
    void OnCommand(int nId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetModeEmpty();
    void SetModeLive();
    void SetModePolling();
    void SetModePicture(int nMode);
    void OnPictureMsg(WPARAM source);
    void ResetToEmpty();
    // After a live start: sound as the main window and SOUND_OPEN say, and the title.
    void AfterLiveStart();

    CDlgPaneView* m_pGrid;
    int m_nIndex;
    int m_nKind = kKindCell;
    CPVPlay* m_pCurrent = nullptr;
    std::unique_ptr<CPVRealPlay> m_pRealPlay;
    std::unique_ptr<CPVPolling> m_pPolling;
    std::unique_ptr<CPicturePlay> m_pPicturePlay;
    std::unique_ptr<CPicturePlayback> m_pPicturePlayback;
    int m_nMode = kCellEmpty;
    CPVTitleWnd* m_pTitle = nullptr;
    CPVViewWnd* m_pView = nullptr;
    int m_nSelectedArea = 0;
    int m_nAspect = -1;
    int m_nLinkageFlag = 0;
    int m_nLinkageSeconds = 30;
    bool m_bAlarm = false;
    bool m_bFocused = false;
};
