// The main window's layout, pages, full screen and toasts.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

#include "controls/Drawing.h"
#include "devtree/info/DlgDevInfo.h"
#include "foundation/ConfigLumivoINI.h"
#include "foundation/LayoutMgr.h"
#include "foundation/VersionsMgr.h"
#include "frame/DlgBottom.h"
#include "frame/DlgMain.h"
#include "frame/DlgRealBottom.h"
#include "frame/DlgTopTag.h"
#include "frame/FrameLayout.h"
#include "frame/KestovaDlg.h"
#include "map/DlgPaneMap.h"
#include "video/panes/DlgPanePreview.h"
#include "panes/DlgPaneReport.h"
#include "map/panes/DlgPaneTrackNew.h"
#include "playback/ui/DlgRecSearch.h"
#include "services/KestovaServices.h"
#include "tips/PopupTip.h"

namespace {

// The plug-in file whose report pane also gets the alarms.
const QString kWshPlugin = QStringLiteral("vessa_wsh.dll");

}  // namespace

void CKestovaDlg::RecalcLayout() {
    // A minimised or empty window keeps its last layout rectangle. The busy flag drops a call that
    // comes back in while LayoutPanes is moving the children.
    if (m_bLayoutBusy || isMinimized() || width() <= 0 || height() <= 0) return;
    m_bLayoutBusy = true;
    m_rcLayout = rect();
    LayoutPanes();
    m_bLayoutBusy = false;
}

void CKestovaDlg::LayoutPanes() {
    // These two pointers stand for the whole pane set: the bars, the strips and the record search
    // are used below without a test, so they must exist once both of these do.
    if (!m_pDlgMain || !m_pPaneTrackNew) return;
    const shell::FrameVariant variant =
        shell::ChooseFrameVariant(g_VersionsMgr.IsClientBit12() != 0, g_VersionsMgr.IsClientBit18() != 0);
    const shell::FrameRects rects = shell::ComputeFrameLayout(
        ToRECT(m_rcLayout), variant, g_VersionsMgr.IsSubClientBit0() != 0, g_LayoutMgr.IsFullScreen());
    m_pTopTag->setGeometry(ToQRect(rects.top));
    m_pTopTag->setVisible(rects.bBarsShown);
    // In the other variants the strip keeps its old rectangle; bInfoShown alone decides whether it
    // is seen.
    if (variant == shell::FrameVariant::InfoStrip) m_pRealBottom->setGeometry(ToQRect(rects.info));
    m_pRealBottom->setVisible(rects.bInfoShown);
    const QRect pages = ToQRect(rects.pages);
    m_pDlgMain->setGeometry(pages);
    m_pRecSearch->setGeometry(pages);
    m_pPaneTrackNew->setGeometry(pages);
    for (CDlgPaneReport* report : m_apReportPanes) {
        // Slots stay null until ShowReportPane fills them.
        if (report) report->setGeometry(pages);
    }
    m_pBottom->setGeometry(ToQRect(rects.bottom));
    m_pBottom->setVisible(rects.bBarsShown);

    // The window's region: the client area one pixel larger, corners cut by 6 x 6 ellipses (none in full
    // screen, where the window covers the screen).
    // Offscreen renders have no window shapes.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    if (g_LayoutMgr.IsFullScreen())
        clearMask();
    else
        setMask(controls::RoundRectRegion(QRect(0, 0, width() + 1, height() + 1), 6, 6));
}

void CKestovaDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!g_LayoutMgr.IsFullScreen()) {
        RecalcLayout();
    } else if (!m_bLayoutBusy) {
        // Full screen skips RecalcLayout and with it the tests for a minimised or empty window;
        // only the busy flag still holds the layout back.
        m_rcLayout = rect();
        LayoutPanes();
    }
}

void CKestovaDlg::ToggleFullScreen() {
    // The flag flips first because the layout calls below read it from g_LayoutMgr.
    g_LayoutMgr.ToggleFullScreen();
    if (g_LayoutMgr.IsFullScreen()) {
        m_bLayoutBusy = true;
        // Saved before showFullScreen() changes the geometry; the way back restores this
        // rectangle.
        m_rcBeforeFullScreen = geometry();
        m_bLayoutBusy = false;
        RecalcLayout();
        showFullScreen();
    } else {
        m_bLayoutBusy = false;
        showNormal();
        // A default QRect is invalid, so without a saved rectangle the window stays where
        // showNormal() put it. The explicit layout after it is needed because an unchanged size
        // brings no resize event.
        if (m_rcBeforeFullScreen.isValid()) setGeometry(m_rcBeforeFullScreen);
        RecalcLayout();
        update();
    }
    if (m_pDlgMain) m_pDlgMain->RecalcLayout();
    if (CDlgPanePreview* preview = GetPanePreview()) preview->UpdateFullScreenButtons();
    if (CDlgPaneMap* map = GetPaneMap()) map->UpdateToolbarForFullScreen(g_LayoutMgr.IsFullScreen());
}

void CKestovaDlg::keyPressEvent(QKeyEvent* event) {
    // Escape and Return never close the main window; in full screen they leave it.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (g_LayoutMgr.IsFullScreen()) ToggleFullScreen();
        // The base class is skipped on purpose: QDialog would reject the dialog on Escape and
        // press a default button on Return.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Pages 0 to 6 come from m_apPages; 7 means the report pane nIndex. ShowPage(7, 2) leaves target
// null at first, hides the panes in m_apPages and the other report panes, makes pane 2 if it is
// missing, then shows it. A page outside 0 to 7 hides the panes and shows none.
void CKestovaDlg::ShowPage(int nPage, int nIndex) {
    if (!m_pDlgMain) return;
    m_pBottom->RefreshButtons();
    m_pDlgMain->RecalcLayout();

    QWidget* target =
        (nPage >= 0 && nPage < kPageSlots && nPage != 7) ? m_apPages[static_cast<size_t>(nPage)] : nullptr;
    for (int slot = 0; slot < m_nPageCount && slot < kPageSlots; ++slot) {
        QWidget* pane = m_apPages[static_cast<size_t>(slot)];
        if (pane && pane != target) pane->hide();
    }
    // The configured count may exceed the array: 12 plug-ins give 10 here.
    const int plugins = std::min(g_ConfigLumivoINI.GetPluginCount(), kReportPanes);
    for (int i = 0; i < plugins; ++i) {
        CDlgPaneReport* report = m_apReportPanes[static_cast<size_t>(i)];
        if (report && !(nPage == 7 && i == nIndex)) report->hide();
    }
    EnsureReportPane(nPage, nIndex);
    // Read only now, since the call above may just have made the pane.
    if (nPage == 7) target = GetReportPane(nIndex);
    if (target) {
        target->show();
        target->raise();
    }
}

void CKestovaDlg::EnsureReportPane(int nPage, int n) {
    if (nPage == 7) ShowReportPane(n);
}

// Makes and loads the pane but leaves it hidden; ShowPage brings it up. An index that already has
// a pane returns at once, so its file is loaded only once.
void CKestovaDlg::ShowReportPane(int n) {
    // Ten report panes at most; another index has none.
    if (n < 0 || n >= kReportPanes || m_apReportPanes[static_cast<size_t>(n)]) return;
    auto* report = new CDlgPaneReport(this);
    report->hide();
    // Stored before LayoutPanes, which walks this array and so gives the new pane its rectangle
    // before the file loads.
    m_apReportPanes[static_cast<size_t>(n)] = report;
    LayoutPanes();
    const QString file = g_ConfigLumivoINI.GetPluginFileName(n);
    if (file == kWshPlugin) {
        m_pWshReportPane = report;
        m_nWshReportIndex = n;
    }
    report->ShowPage(file);
}

void CKestovaDlg::ShowPopupTip(const QString& body, const QString& title) {
    auto* tip = new CPopupTip(body, title, this);
    tip->ShowTip();
}

void CKestovaDlg::ShowDevInfo(const CDevBase& device) {
    // Made without a parent, so it is a separate top-level window and the unique_ptr is its only
    // owner.
    if (!m_pDevInfo) m_pDevInfo = std::make_unique<CDlgDevInfo>(nullptr);
    m_pDevInfo->SetVehicle(device);
    if (!m_pDevInfo->isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // With an available area of 1920 x 1040 at 0,0 and a 400 x 300 window, the centres are
        // 959,519 and 199,149, so it moves to 760,370. A visible window stays where the user put
        // it.
        m_pDevInfo->move(screen.center() - m_pDevInfo->rect().center());
        m_pDevInfo->show();
    }
    m_pDevInfo->raise();
    m_pDevInfo->activateWindow();
}

QWidget* CKestovaDlg::EnsureTalkbackSetup() {
    if (!m_pTalkbackSetup) {
        // An empty factory leaves the pointer null, so the next call tries again.
        if (const auto& make = GetKestovaServices().makeTalkbackSetup) m_pTalkbackSetup = make(this);
    }
    return m_pTalkbackSetup;
}

void CKestovaDlg::ShowTalkbackSetup() {
    QWidget* window = EnsureTalkbackSetup();
    if (!window) return;
    if (!window->isVisible()) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window->move(screen.center() - window->rect().center());
        window->show();
    }
    window->raise();
    window->activateWindow();
}

void CKestovaDlg::OnToggleEventPane() {
    if (!m_pDlgMain) return;
    // Page 4, the track replay, has its own event pane flag; the other pages share one. The flag
    // flips before the layout and the button refresh that follow it.
    if (g_LayoutMgr.GetPage() == 4) {
        g_LayoutMgr.SetTrackEventPaneShown(!g_LayoutMgr.IsTrackEventPaneShown());
        m_pPaneTrackNew->RecalcLayout();
    } else {
        g_LayoutMgr.SetEventPaneShown(!g_LayoutMgr.IsEventPaneShown());
        m_pDlgMain->RecalcLayout();
    }
    m_pBottom->RefreshEventButton();
}
