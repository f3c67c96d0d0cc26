#pragma once

// The central pane (template 197): owns the monitoring panes (left control pane, map area, live-video
// preview, event pane, settings module) and lays them out for the current page (frame/MainLayout.h). With
// two or more screens the pane that is not the page's main pane fills the second screen as a window of
// its own.

#include <functional>
#include <vector>

#include "common/ShellPane.h"
#include "frame/MainLayout.h"

class CDlgControl;
class CDlgPaneMapManager;
class CDlgPanePreview;
class CDlgPaneEvent;
class CDlgSystemSetup;
class CDlgPaneMap;

class CDlgMain : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 197;
    using ScreenSource = std::function<std::vector<shell::ScreenInfo>()>;

    explicit CDlgMain(QWidget* parent);
    ~CDlgMain() override;

    // Lays the children out for the current page; nothing until all five exist or while the pane has no size.
    void RecalcLayout();
    // After login: starts the control pane, the preview's privileges and the map.
    void StartPanes();
    // The main window closes: the preview and the map area are hidden (also on a second screen).
    void HideVideoAndMap();

    CDlgControl* GetDlgControl() const { return m_pControl; }
    CDlgPaneMapManager* GetMapManager() const { return m_pMapManager; }
    CDlgPanePreview* GetPanePreview() const { return m_pPreview; }
    CDlgPaneEvent* GetPaneEvent() const { return m_pEvent; }
    CDlgSystemSetup* GetSystemSetup() const { return m_pSystemSetup; }
    CDlgPaneMap* GetPaneMap() const;

    // The screens the layout sees (default: Qt's screens through CMonitors); tests replace it.
    static void SetScreenSource(ScreenSource source);
    static std::vector<shell::ScreenInfo> CurrentScreens();

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlacePane(QWidget* pane, const shell::PanePlacement& placement, shell::PaneHost host);

    CDlgControl* m_pControl = nullptr;
    CDlgPaneMapManager* m_pMapManager = nullptr;
    CDlgPanePreview* m_pPreview = nullptr;
    CDlgPaneEvent* m_pEvent = nullptr;
    CDlgSystemSetup* m_pSystemSetup = nullptr;
    int m_nDraggedEventHeight = 0;
};
