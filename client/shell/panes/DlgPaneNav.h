#pragma once

// The navigation pane (template 199), the left column of the monitoring pages: the device tree pane on top
// (sharing its rectangle with the channel-group and my-map pages) and the camera pane below it, expanded or
// collapsed to its tab strip. A slot until the device tree module fills it: it makes and arranges its
// panes and keeps the entry points the frame calls; the tab buttons come with that module.

#include "panes/ShellPane.h"

class CDlgPaneDev;
class CDlgPaneCam;
class CDlgPaneMyMapInfo;

class CDlgPaneNav : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 199;
    static constexpr int kPaneTop = 26;         // list panes start under the tab buttons
    static constexpr int kCamHeight = 204;      // expanded camera pane
    static constexpr int kCamStripHeight = 21;  // collapsed camera pane

    explicit CDlgPaneNav(QWidget* parent);
    ~CDlgPaneNav() override;

    CDlgPaneDev* GetPaneDev() const { return m_pPaneDev; }
    CDlgPaneCam* GetPaneCam() const { return m_pPaneCam; }
    CDlgPaneMyMapInfo* GetPaneMyMapInfo() const { return m_pPaneMyMapInfo; }

    // Flips the layout manager's camera-pane flag and lays the pane out again.
    void ToggleCamPane();
    // Only the device tree, reaching the bottom (page 6 of the skin variant).
    void ShowSinglePage();
    // Every page again.
    void ShowAllPages();
    // Hides the my-map page (the server or the user lacks it).
    void HideMyMapPage();
    void Relayout();
    // Hands the vehicle to the camera pane (the tree's selection, the monitor list's selection).
    void SelectCamVehicle(int nVehicleId) { m_nCamVehicle = nVehicleId; }
    int GetCamVehicle() const { return m_nCamVehicle; }

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDlgPaneDev* m_pPaneDev = nullptr;
    CDlgPaneCam* m_pPaneCam = nullptr;
    CDlgPaneMyMapInfo* m_pPaneMyMapInfo = nullptr;
    bool m_bSinglePage = false;
    int m_nCamVehicle = -1;
};
