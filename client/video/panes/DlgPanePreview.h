#pragma once

// The live preview pane (template 186): four video grids on the tabs "1" to "4". The single entry point
// through which the main window, the device tree, the map and the cells' menus reach the grids: operations
// that open or address one video go to the grid of the selected tab, those that stop or refresh go to all
// four.

#include <QString>

#include <array>
#include <cstdint>
#include <span>

#include "common/ShellPane.h"

class CDevBase;
class CDlgPaneView;
class QTabWidget;

class CDlgPanePreview : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 186;
    static constexpr int kTabControlId = 1002;
    static constexpr int kGridCount = 4;

    explicit CDlgPanePreview(QWidget* parent);
    ~CDlgPanePreview() override;

    // The main window's layout: 1 puts the grids in column mode (the map with its video column), 0 not.
    void SetScreenLimit(int nLimit);
    int GetScreenLimit() const { return m_nScreenLimit; }

    QTabWidget* GetTabControl() const { return m_pTabs; }
    CDlgPaneView* GetActiveView() const;
    CDlgPaneView* GetViewPane(int nTab) const;
    void SelectTab(int nTab);

    // ---- on the active grid
    // Non-zero when a cell shows the source (its number, index + 1, in *pNumber).
    int FindPreviewWindow(int nVehicleId, int nChannel, int nMainStreamFlag, int* pNumber) const;
    int PreviewInNextWindow(int nVehicleId, int nChannel, int nMainStreamFlag);
    void PreviewInFocusWindow(int nVehicleId, int nChannel, int nMainStreamFlag);
    // The opening protocol of the device tree and the map: already shown → text 16047; else the next free
    // cell; none free → the cover tip decides whether the focused cell is replaced.
    void OpenChannel(int nVehicleId, int nChannel, int nMainStreamFlag);
    int ClosePicture(int nVehicleId);
    // The vehicle's pictures in a free cell of the active grid; 0 when none was placed.
    int OpenPicturePreview(int nVehicleId);
    int SendPtz(int nCommand, int nParam, int nSpeed);
    // True when a colour command went out for the selected cell.
    bool SetColor(const int* pSetting);
    // The polling cells of the group take or lose a member (the group editor's changes).
    void AddPollingEntry(int nVehicleId, int nChannel, const QString& groupName);
    void RemovePollingEntry(int nVehicleId, int nChannel, const QString& groupName);
    void ReloadPollingEntries(const QString& groupName);
    int OpenGroup(const QString& groupName);

    // ---- on all four grids
    // Closes the cells that show the source live (channel -1: any channel of the vehicle).
    void StopPreviewAll(int nVehicleId, int nChannel, int nMainStreamFlag);
    // The live cells count their idle time from now (the close time of idle video changed).
    void ResetIdleTicks();
    void StopLinkedPreview(int nVehicleId, int nChannel, int nMainStreamFlag);
    bool IsGroupPolled(const QString& groupName) const;
    void StopGroupPolling(const QString& groupName);
    void RefreshPollingGroups();
    void CloseAllVideo();
    void RefreshCells();
    void ApplyPrivileges();
    void UpdateLayoutButtons();
    void UpdateFullScreenButtons();
    void StopAllSound();
    // An alarm record of type 129 (its bytes), for the device found by the record's device IDNO.
    void DispatchAlarmRecord(const CDevBase& device, std::span<const uint8_t> alarmRecord);
    void ApplyStreamMode();
    void ApplyBufferTime();
    void ApplyAspect();
    // Flips IS_SHOW_VIWE_TITLE and lays the cells of every grid out again.
    void ToggleCellTitles();

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTabChanged(int nTab);

    QTabWidget* m_pTabs = nullptr;
    std::array<CDlgPaneView*, kGridCount> m_grids{};
    int m_nScreenLimit = 0;
};
