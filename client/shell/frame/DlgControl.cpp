/*
 * Hosts the navigation pane and, once StartPanes is called after login, starts the device, camera
 * and channel-group panes inside it. Resizing keeps the navigation pane one pixel inside this
 * pane, so the background colour stays visible as a border.
 */
#include "frame/DlgControl.h"

#include <QKeyEvent>
#include <QPainter>

#include "common/ShellHelpers.h"
#include "controls/Drawing.h"
#include "foundation/Language.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "model/UserPrivilegeManger.h"
#include "video/panes/DlgPaneCam.h"
#include "devtree/panes/DlgPaneDev.h"
#include "devtree/panes/DlgPaneNav.h"
#include "services/SvrConfig.h"
#include "video/group/DlgPaneChannelGroup.h"
#include "video/group/MgrChannelGroup.h"

CDlgControl::CDlgControl(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_CONTROL", parent) {
    m_pPaneNav = new CDlgPaneNav(this);
}

CDlgControl::~CDlgControl() {
    delete m_pPaneNav;
    m_pPaneNav = nullptr;
}

CDlgPaneDev* CDlgControl::GetPaneDev() const {
    return m_pPaneNav ? m_pPaneNav->GetPaneDev() : nullptr;
}

void CDlgControl::StartPanes() {
    m_pPaneNav->GetPaneDev()->StartStatusChannel();
    qobject_cast<CDlgPaneCam*>(m_pPaneNav->CamPane())->Relayout();
    // A group that cannot be saved stays in memory; the user learns that the file was not written.
    g_MgrChannelGroup.SetSaveFailedHandler(
        [](const QString& path) { ShowMsgTip(FillPlaces(CLanguage::Text(66021), {path}), MsgTipOk); });
    qobject_cast<CDlgPaneChannelGroup*>(m_pPaneNav->ChannelGroupPane())->ReloadGroups();
    const bool myMap = g_SvrConfig.HasMyMap() != 0 && g_UserPrivilegeManger.HasPrivilege(611) &&
                       g_LayoutMgr.IsMapEnabled() && g_VersionsMgr.IsClientBit17() == 0;
    // StartPanes only ever hides the page; it does not show it again if the conditions hold on a
    // later call.
    if (!myMap) m_pPaneNav->HideMyMapPage();
}

void CDlgControl::PaintBackground(QPainter& painter) {
    COLORREF colour = RGB(211, 217, 224);
    // Sub-client bit 0 counts only together with client bit 18; alone it leaves the default
    // colour.
    if (g_VersionsMgr.IsClientBit18()) colour = g_VersionsMgr.IsSubClientBit0() ? RGB(78, 78, 78) : RGB(65, 126, 183);
    FillWindowRect(&painter, this, colour);
}

void CDlgControl::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    m_pPaneNav->setGeometry(rect().adjusted(1, 1, -1, -1));
    // Repeated at each resize because the rounded region is cut for one window size.
    if (g_VersionsMgr.IsClientBit12()) SetRoundWindowRgn(this);
}

void CDlgControl::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape go to the focused control; they never close the pane.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting stops Qt from passing the key on to the parent widgets.
        event->accept();
        return;
    }
    CShellPane::keyPressEvent(event);
}
