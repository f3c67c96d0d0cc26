#pragma once

// The video grid (dialog 148): a fixed set of preview cells (the square of the maximum-screens option) shown a
// page at a time in one of nine layouts, with a tool row of image buttons above them. It chooses the cell
// that receives a video, finds, stops, swaps and refreshes the videos of its cells and runs the tool
// commands. The arithmetic lives in GridMath; one arrangement moves every window once. UI thread only.

#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "video/VideoServices.h"
#include "video/grid/GridMath.h"

struct CmdResultMsg;
class CDevBase;
class CCxButton;
class CPVFrameWnd;
class QMenu;

class CDlgPaneView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 148;
    static constexpr int kPaneModePreview = 0;
    static constexpr int kPaneModePlaybackHost = 2;
    static constexpr UINT_PTR kAutoCloseTimer = 1;
    static constexpr UINT kAutoCloseMs = 2000;
    // Between two "no video in the cell" notices of a pan-tilt-zoom command.
    static constexpr DWORD kPtzRefusalMs = 5000;
    // A pan-tilt-zoom result: wParam = CmdResultMsg* (owned).
    static constexpr UINT WM_PTZ_RESULT = 0x1400;
    static constexpr UINT WM_COLOR_RESULT = 0x1401;

    // Builds the grid with its cells and buttons: cells = the maximum screens squared.
    explicit CDlgPaneView(QWidget* parent, int viewNumber = 1, int paneMode = kPaneModePreview);
    ~CDlgPaneView() override;

    // A process-wide number of this grid (drags carry it).
    uint64_t GetGridId() const { return m_nGridId; }
    int GetViewNumber() const { return m_nViewNumber; }
    int GetPaneMode() const { return m_nPaneMode; }
    int GetCellCount() const { return m_page.nCount; }
    int GetMaxScreens() const { return m_nMaxScreens; }
    const video::GridPage& GetPage() const { return m_page; }
    CPVFrameWnd* GetCell(int index) const;
    int GetFocus() const { return m_page.nFocus; }
    CPVFrameWnd* GetFocusCell() const { return GetCell(m_page.nFocus); }
    // The cells of the current page, in their order on screen.
    int GetShownCellCount() const;
    // Opens the channel live (the drag stream) in the n-th cell of the current page; false without that cell.
    bool OpenInShownCell(int nShown, int nVehicleId, int nChannel);
    // The build-variant picture cell above the column's cells; null without it.
    CPVFrameWnd* GetPictureCell() const { return m_pPictureCell; }
    CCxButton* GetButton(int id) const;

    // ---- layout, pages, focus
    void SetLayout(int code);
    // A layout button: sets it and saves it as [CLIENT_LAYOUT] VIEWMODE.
    void OnLayoutButton(int code);
    bool CanTurnPage() const { return video::CanTurnPage(m_page); }
    void TurnPage(bool forward);
    void SetFocusCell(int index);
    void ToggleMaximize();
    void SetColumnMode(bool on);
    void UpdateLayoutButtons();
    bool IsCellOnPage(int index) const { return video::IsCellOnPage(m_page, index); }
    void ArrangeWindows();
    // Rectangles the last arrangement gave the shown cells (index -> rect), for the tests.
    const std::map<int, RECT>& LastArrangement() const { return m_lastPlaces; }

    // ---- choosing cells and opening video
    bool FindPreviewWindow(int nVehicleId, int nChannel, int nMainStreamFlag, int* pNumber) const;
    int FindFreeCell() const;
    bool ChooseCell(int preferred, int* pIndex) const;
    int PreviewInNextWindow(int nVehicleId, int nChannel, int nMainStreamFlag);
    void PreviewInFocusWindow(int nVehicleId, int nChannel, int nMainStreamFlag);
    // Alarm linkage: one channel with the linkage's stream flag, keep-open seconds and alarm text.
    int OpenLinkedChannel(int nVehicleId, int nChannel, int nMainStreamFlag, int nValue, int nKeepSeconds,
                          const QString& alarmText, bool videoLinkage);
    void ForgetSourceInOtherCells(int index, int nVehicleId, int nChannel, int nMainStreamFlag);
    // Every cell showing the source live closes (a channel below 0: any channel of the vehicle).
    void StopPreview(int nVehicleId, int nChannel, int nMainStreamFlag, bool forget);
    void StopLinkedPreview(int nVehicleId, int nChannel, int nMainStreamFlag, bool forget);
    void CloseAllCells();
    // Every live cell counts its automatic close from now (the close time was changed).
    void ResetIdleTicks();
    // Closes the cell that shows the vehicle's channel 0 sub stream live, or a picture-mode cell of it.
    int ClosePicture(int nVehicleId);
    // The vehicle's pictures in the free cell (focused when free, else the first free one); 0 when none is free
    // or the vehicle has no device.
    int OpenPicturePreview(int nVehicleId);
    // Cell 0 shows the picture file (single-picture mode).
    void SetFirstCellPicture(const QString& path);
    // An alarm record (its bytes) of the device to every cell; picture cells of its vehicle queue its picture.
    void DispatchAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord);
    void SwapCells(int from, int to);
    // The drop rule for a dragged cell: same grid, same pane mode, an index inside the grid, not itself.
    bool AcceptsCellDrag(uint64_t gridId, int nPaneMode, int from, int to) const;
    bool FindPollingCell(const QString& groupName, int* pIndex) const;
    int OpenGroupInCell(const QString& groupName, int index);
    void StopGroupPolling(const QString& groupName);
    // Polling cells whose group became empty or went away stop.
    void RefreshPollingCells();
    void StartAllPolling();
    void StopAllPolling();
    void RefreshCells();
    void RelayoutCells();
    void ApplyAspect();
    void ApplyStreamMode();
    void ApplyBufferTime();
    void ApplyPrivileges();
    // Client bit 13: the devices become the cells' remembered sources, in id order.
    void AssignDeviceSources();
    void UpdateFullScreenButton();

    // ---- sound and tools
    void StopAllSound();
    void OnSoundButton();
    void UpdateSoundButton(bool on);
    // Re-applies the preview-sound flag after a tab change.
    void ReapplySound();
    // 1 when queued; an empty focused cell tells the user at most every 5000 ms.
    int SendPtz(int nCommand, int nParam, int nSpeed);
    // The colour setting (five int32: exposure, brightness, contrast, hue, saturation) to the device of the
    // focused cell's source; true when the command went out (false without a source, vehicle or device, or
    // when the library refused it). Its result is acknowledged to the camera pane's colour tab.
    bool SetColor(const int* pSetting);
    void AddPollingEntry(const PollingEntry& entry, const QString& groupName);
    void RemovePollingEntry(const PollingEntry& entry, const QString& groupName);
    void ReloadPollingEntries(const QString& groupName);
    // The result of a pan-tilt-zoom command (posted by its callback): a failure becomes a popup tip; the
    // message is released.
    void OnCommandResult(CmdResultMsg* pMsg);
    // Runs a tool command (WM_COMMAND id).
    void OnCommand(int nId);
    // The drop-down menus: 32001 stream mode, 32002 aspect, 32003 capture, 32004 start, 32005 stop.
    void BuildMenu(int nMenuId, QMenu* menu);
    void OnFocusChanged();
    // Runs the auto-close check of every cell (timer 1).
    void CheckAutoClose();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void PtzResultCallback(CmdResultMsg* pMsg, void* pUser);
    static void ColorResultCallback(CmdResultMsg* pMsg, void* pUser);
    void CreateButtons();
    void LoadSkin();
    void DropMenu(int nMenuId, int nButtonId);
    std::vector<video::CellUse> CellUses() const;
    bool HasPrivilege(int id) const;

    uint64_t m_nGridId;
    int m_nViewNumber;
    int m_nPaneMode;
    int m_nMaxScreens = 4;
    video::GridPage m_page;
    int m_nRotor = 0;
    int m_nGap = 0;
    bool m_bRefused = false;  // the first refusal always tells
    DWORD m_nLastRefusalTick = 0;
    bool m_bStartPrivilege = true;
    bool m_bSoundPrivilege = true;
    std::array<CPVFrameWnd*, video::kMaxCells> m_cells{};
    CPVFrameWnd* m_pPictureCell = nullptr;
    std::map<int, CCxButton*> m_buttons;
    std::map<int, RECT> m_lastPlaces;
};
