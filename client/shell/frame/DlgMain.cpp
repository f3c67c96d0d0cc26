/*
 * Collects the layout state (page, pane flags, client bits, left width, dragged height and
 * screens), hands it to shell::ComputeMainLayout, and applies the result to five panes. Showing or
 * resizing the pane and dragging the event pane's edge lead to RecalcLayout; code that changes the
 * page or a pane flag has to call it itself. PlacePane moves a pane between being a child here and
 * being a window on the second screen.
 */
#include "frame/DlgMain.h"

#include <QPainter>

#include "common/ShellMessages.h"
#include "controls/Drawing.h"
#include "controls/Monitors.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgControl.h"
#include "alarm/panes/DlgPaneEvent.h"
#include "map/panes/DlgPaneMapManager.h"
#include "devtree/panes/DlgPaneNav.h"
#include "video/panes/DlgPanePreview.h"
#include "panes/DlgSystemSetup.h"
#include "platform/WindowHooks.h"
#include "platform/ui/MessageTarget.h"
#include "platform/ui/Window.h"

namespace {

// A function-local static is built on first use, so a source can be set before a CDlgMain exists.
// It is shared by all instances.
CDlgMain::ScreenSource& ScreenSourceSlot() {
    static CDlgMain::ScreenSource source;
    return source;
}

}  // namespace

CDlgMain::CDlgMain(QWidget* parent) : CShellPane(kDialogId, "IDD_DLG_MAIN", parent) {
    m_pControl = new CDlgControl(this);
    m_pMapManager = new CDlgPaneMapManager(this);
    m_pPreview = new CDlgPanePreview(this);
    m_pEvent = new CDlgPaneEvent(this);
    m_pSystemSetup = new CDlgSystemSetup(this);
    m_pSystemSetup->hide();
    // The event pane's top edge was dragged: the panes above give or take the difference.
    m_pEvent->SetOnHeightDragged([this](int height) {
        // Stored first, because RecalcLayout passes it on as an input; later layouts keep using
        // the dragged height.
        m_nDraggedEventHeight = height;
        RecalcLayout();
    });

    platform::ui::MessageTargetOf(this)->SetHandler(WM_LOGIN_DONE, [this](WPARAM, LPARAM) -> LRESULT {
        // SendMessage returns only after the event pane has handled the start, so the pane is
        // shown already started.
        SendMessage(platform::ui::HwndOf(m_pEvent), WM_EVENTPANE_START, 0, 0);
        m_pEvent->show();
        return 0;
    });
}

// A pane moved to the second screen has no parent, so Qt would not delete it together with this
// one.
CDlgMain::~CDlgMain() {
    // The panes that live on a second screen are windows of their own: deleted explicitly, in this order.
    delete m_pEvent;
    delete m_pPreview;
    delete m_pControl;
    delete m_pMapManager;
    delete m_pSystemSetup;
}

CDlgPaneMap* CDlgMain::GetPaneMap() const {
    return m_pMapManager ? m_pMapManager->GetPaneMap() : nullptr;
}

void CDlgMain::SetScreenSource(ScreenSource source) {
    ScreenSourceSlot() = std::move(source);
}

std::vector<shell::ScreenInfo> CDlgMain::CurrentScreens() {
    // An empty std::function counts as no source, so setting an empty one brings back the real
    // monitors.
    if (ScreenSourceSlot()) return ScreenSourceSlot()();
    std::vector<shell::ScreenInfo> screens;
    const CMonitors monitors;
    for (int i = 0; i < monitors.GetCount(); ++i) {
        const CMonitor monitor = monitors.GetMonitor(i);
        shell::ScreenInfo info;
        monitor.GetMonitorRect(info.rect);
        info.bPrimary = monitor.IsPrimaryMonitor();
        screens.push_back(info);
    }
    return screens;
}

void CDlgMain::RecalcLayout() {
    if (!m_pControl || !m_pMapManager || !m_pPreview || !m_pEvent || !m_pSystemSetup) return;
    if (width() <= 0 || height() <= 0) return;

    shell::MainLayoutInput in;
    in.client = RECT{0, 0, width(), height()};
    in.nLeftWidth = g_ConfigLumivoINI.GetLeftWidth();
    in.bClientBit12 = g_VersionsMgr.IsClientBit12() != 0;
    in.bClientBit18 = g_VersionsMgr.IsClientBit18() != 0;
    in.bEventPaneShown = g_LayoutMgr.IsEventPaneShown();
    in.nDraggedEventHeight = m_nDraggedEventHeight;
    in.nPage = g_LayoutMgr.GetPage();
    in.bFullScreen = g_LayoutMgr.IsFullScreen();
    in.screens = CurrentScreens();
    const shell::MainLayoutResult out = shell::ComputeMainLayout(in);

    CDlgPaneNav* nav = m_pControl->GetPaneNav();
    // Any other navPages value leaves the navigation pages as they are.
    if (out.navPages == shell::NavPages::All) nav->ShowAllPages();
    if (out.navPages == shell::NavPages::Single) nav->ShowSinglePage();

    PlacePane(m_pControl, out.control, shell::PaneHost::Child);
    if (out.settings.bPlace) m_pSystemSetup->RefreshGroups();
    PlacePane(m_pSystemSetup, out.settings, shell::PaneHost::Child);
    if (out.settings.bPlace && out.settings.bVisible) {
        // Runs after PlacePane so that the pages are laid out in the pane's new size, and is
        // skipped while the settings pane is hidden.
        m_pSystemSetup->RelayoutPages();
        m_pSystemSetup->MarkPagesEmbedded();
    }
    // A negative limit means the preview keeps the one it has.
    if (out.nPreviewLimit >= 0) m_pPreview->SetScreenLimit(out.nPreviewLimit);
    PlacePane(m_pPreview, out.preview, out.previewHost);
    PlacePane(m_pMapManager, out.map, out.mapHost);
    PlacePane(m_pEvent, out.event, shell::PaneHost::Child);
}

// On the second screen bPlace and bVisible are ignored: the pane is always moved and shown. As a
// child it keeps its old geometry when bPlace is false, but its visibility is still set.
void CDlgMain::PlacePane(QWidget* pane, const shell::PanePlacement& placement, shell::PaneHost host) {
    if (host == shell::PaneHost::SecondScreen) {
        // Detached only once; a pane that is already a window is just moved, not made into a new
        // window at each layout.
        if (pane->parentWidget()) {
            pane->setParent(nullptr, Qt::Window);
        }
        CMonitor::MoveWindowToRect(pane, ToQRect(placement.rect));
        pane->show();
        return;
    }
    // Qt hides a widget whose parent changes, so the setVisible below is also what brings a
    // returning pane back on screen.
    if (!pane->parentWidget()) pane->setParent(this, Qt::Widget);
    if (placement.bPlace) pane->setGeometry(ToQRect(placement.rect));
    pane->setVisible(placement.bVisible);
}

void CDlgMain::StartPanes() {
    m_pControl->StartPanes();
    m_pPreview->ApplyPrivileges();
    m_pMapManager->StartMap();
    m_pEvent->update();
}

void CDlgMain::HideVideoAndMap() {
    m_pPreview->hide();
    m_pMapManager->hide();
}

void CDlgMain::PaintBackground(QPainter& painter) {
    FillWindowRect(&painter, this, g_VersionsMgr.IsClientBit12() ? RGB(255, 255, 255) : RGB(160, 156, 156));
}

void CDlgMain::resizeEvent(QResizeEvent* event) {
    CShellPane::resizeEvent(event);
    RecalcLayout();
}

void CDlgMain::showEvent(QShowEvent* event) {
    CShellPane::showEvent(event);
    RecalcLayout();
}
