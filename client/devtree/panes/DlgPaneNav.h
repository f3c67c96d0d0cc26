#pragma once

// The navigation pane (template 199), the left column of the monitoring pages: three tab buttons over the
// list panes that share one rectangle (device tree, channel groups, my map) and the camera pane below them,
// expanded or collapsed to its tab strip. A tab whose pane is not offered (not built, or switched off by
// the build or the server) is hidden and the others close up as if it were absent. The channel group, my map
// and camera panes belong to other subsystems: the device tree's host table makes them.
//
// The geometry is plain code (shell::ComputeNavLayout); the window applies it.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <memory>

#include "common/ShellPane.h"

class CCxButton;
class CDlgPaneDev;
class CImgBase;

namespace shell {

struct NavLayoutInput {
    QSize client;
    QSize button;                                  // the tab buttons' size (the first one's)
    std::array<bool, 3> tabs{true, false, false};  // device list, channel groups, my map offered
    bool bit11 = false;                            // no video: one camera tab more
    bool bit12 = false;                            // alternative geometry
    bool bit18 = false;                            // skin variant
    bool camPaneEnabled = false;                   // CLayoutMgr::IsCamPaneEnabled
    int camTabs = 0;                               // enabled camera tabs
};

struct NavLayout {
    std::array<QPoint, 3> buttons{};  // top-left of 1004, 1005, 1006 (only the offered ones count)
    QRect listPanes;                  // the rectangle the three list panes share
    QRect camPane;
    bool camPaneShown = false;  // expanded: shown; collapsed: left as it is
};

NavLayout ComputeNavLayout(const NavLayoutInput& in);

}  // namespace shell

class CDlgPaneNav : public CShellPane {
    Q_OBJECT
public:
    static constexpr int kDialogId = 199;
    static constexpr int kIdDevList = 1004;
    static constexpr int kIdChannelGroups = 1005;
    static constexpr int kIdMyMap = 1006;
    // Panes of the list tabs that exist in this build.
    static constexpr bool kChannelGroupPaneBuilt = true;
    static constexpr bool kMyMapPaneBuilt = true;

    explicit CDlgPaneNav(QWidget* parent);
    ~CDlgPaneNav() override;

    CDlgPaneDev* GetPaneDev() const { return m_pPaneDev; }
    // The panes the host table made; null where its member is empty.
    QWidget* CamPane() const { return m_pPaneCam; }
    QWidget* ChannelGroupPane() const { return m_pPaneChannelGroup; }
    QWidget* MyMapPane() const { return m_pPaneMyMapInfo; }
    CCxButton* TabButton(int nIndex) const { return m_tabs[nIndex]; }
    // 0 device list, 1 channel groups, 2 my map.
    int GetPressedTab() const { return m_nPressedTab; }

    // The tab of a list pane: shows its pane, hides the other two, draws it pressed.
    void PressTab(int nIndex);
    // Flips the layout manager's camera-pane flag and lays the pane out again.
    void ToggleCamPane();
    // Only the device tree, reaching the bottom (page 6 of the skin variant).
    void ShowSinglePage();
    // Every page again: the tabs that are offered, the pressed tab's pane and the camera pane.
    void ShowAllPages();
    // Hides the my-map page (the server or the user lacks it).
    void HideMyMapPage();
    void Relayout();
    // The layout input of the current build, skin and layout flags.
    shell::NavLayoutInput LayoutInput() const;

protected:
    void PaintBackground(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SkinTabs();
    bool IsTabOffered(int nIndex) const;
    QWidget* ListPane(int nIndex) const;

    CDlgPaneDev* m_pPaneDev = nullptr;
    QWidget* m_pPaneCam = nullptr;
    QWidget* m_pPaneChannelGroup = nullptr;
    QWidget* m_pPaneMyMapInfo = nullptr;
    std::array<CCxButton*, 3> m_tabs{};
    int m_nPressedTab = 0;
    bool m_bSinglePage = false;
    bool m_bMyMapHidden = false;
    std::unique_ptr<CImgBase> m_pTopImage;  // client bit 12
};
