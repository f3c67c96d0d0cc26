/*
 * Creates the device tree, my-map and camera panes and divides the navigation pane's height among
 * them. Resizing, toggling the camera pane and changing the page mode all end in the same layout
 * code, which reads the single-page flag and the layout manager's camera flag.
 */
#include "panes/DlgPaneNav.h"

#include <QPainter>

#include "foundation/LayoutMgr.h"
#include "foundation/UIManager.h"
#include "panes/DlgPaneCam.h"
#include "panes/DlgPaneDev.h"
#include "panes/DlgPaneMyMapInfo.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"

CDlgPaneNav::CDlgPaneNav(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_PANE_NAV", parent) {
    m_pPaneDev = new CDlgPaneDev(this);
    m_pPaneMyMapInfo = new CDlgPaneMyMapInfo(this);
    m_pPaneMyMapInfo->hide();
    m_pPaneCam = new CDlgPaneCam(this);
    Relayout();
}

CDlgPaneNav::~CDlgPaneNav() = default;

void CDlgPaneNav::ToggleCamPane() {
    // In single-page mode the flag still flips, but its effect shows only after ShowAllPages.
    g_LayoutMgr.SetCamPaneShown(!g_LayoutMgr.IsCamPaneEnabled());
    Relayout();
}

void CDlgPaneNav::ShowSinglePage() {
    m_bSinglePage = true;
    m_pPaneDev->setGeometry(0, kPaneTop, width(), std::max(0, height() - kPaneTop));
    m_pPaneDev->show();
    m_pPaneCam->hide();
    m_pPaneMyMapInfo->hide();
}

void CDlgPaneNav::ShowAllPages() {
    // The flag must be cleared first, or Relayout would go straight back to the single page.
    m_bSinglePage = false;
    Relayout();
    m_pPaneCam->show();
}

void CDlgPaneNav::HideMyMapPage() {
    m_pPaneMyMapInfo->hide();
}

void CDlgPaneNav::Relayout() {
    if (m_bSinglePage) {
        ShowSinglePage();
        return;
    }
    // At a height of 800 the expanded camera pane starts at 596 and leaves the list 570 pixels;
    // collapsed, it starts at 779. At a height of 100 the list shrinks to nothing and the camera
    // pane gets the 74 pixels below kPaneTop.
    const int camHeight = g_LayoutMgr.IsCamPaneEnabled() ? kCamHeight : kCamStripHeight;
    const int listBottom = std::max(kPaneTop, height() - camHeight);
    const QRect list(0, kPaneTop, width(), listBottom - kPaneTop);
    m_pPaneDev->setGeometry(list);
    m_pPaneMyMapInfo->setGeometry(list);
    m_pPaneCam->setGeometry(0, listBottom, width(), height() - listBottom);
    m_pPaneCam->Relayout();
}

void CDlgPaneNav::PaintBackground(QPainter& painter) {
    platform::ui::CPaintDC dc(&painter);
    g_UIManager.FillPaneNav(platform::ui::HwndOf(this), dc.GetSafeHdc());
}

void CDlgPaneNav::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    Relayout();
}
